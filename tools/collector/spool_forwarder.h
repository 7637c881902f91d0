#pragma once
// SpoolForwarder: the collector's thread that moves spooled records from its SQLite store to
// ClickHouse. A batch is answered to the game once it is committed to the spool; this thread
// then sends what waits in blocks (every `interval`, or at once while a full block of
// `blockRows` waits), and only after ClickHouse answers 200 moves the spool's mark past them, so
// a collector killed mid-block sends that block again at its next start (the warehouse keeps each
// (session, seq) once: its queries read FINAL). While ClickHouse is down or refuses, the wait
// doubles from `interval` up to `maxBackoff` and nothing leaves the spool. Forwarded records that
// arrived more than `keepSeconds` ago are pruned; until then the spool still takes a resent
// batch as duplicates.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "collector/clickhouse_sink.h"
#include "collector/collector_store.h"

namespace apogee {

struct SpoolForwarderDef {
    double interval = 1.0;
    int blockRows = 100'000;
    double maxBackoff = 30.0;
    double keepSeconds = 86'400;
    std::function<void(const std::string&)> log;  // one line per change of state; stderr when empty
};

class SpoolForwarder {
public:
    SpoolForwarder(CollectorStore& store, ClickHouseTarget target, SpoolForwarderDef def = {});
    ~SpoolForwarder();  // sends nothing more; what waits stays in the spool
    SpoolForwarder(const SpoolForwarder&) = delete;
    SpoolForwarder& operator=(const SpoolForwarder&) = delete;

    // Records ClickHouse acknowledged since start, and blocks it refused or did not answer.
    int64_t Forwarded() const;
    int64_t Failures() const;
    // Wakes the thread to send now (tests, and a full block).
    void Nudge();

private:
    void Run();
    // Sends one block; false when ClickHouse did not take it. `full`: a whole block went.
    bool SendBlock(ClickHouseSink& sink, bool& full);
    void Log(const std::string& line);

    CollectorStore& m_store;
    ClickHouseTarget m_target;
    SpoolForwarderDef m_def;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_nudged = false;
    bool m_failing = false;
    int64_t m_forwarded = 0;
    int64_t m_failures = 0;
    std::thread m_thread;
};

}  // namespace apogee

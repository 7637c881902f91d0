#pragma once
// NativeAnalytics: the desktop (and headless) analytics backend. Each report becomes one record
// (see analytics_record.h) committed to the durable queue before Report returns; one worker
// thread uploads the queue to the collector in batches of at most 500 records, JSON over HTTP(S)
// POST through libcurl, so the game thread never waits on the network.
//
// When the worker sends: while records wait, a round at most every `interval` (8 s) after the last
// one that sent (so the first report after a quiet spell goes at once); at once on
// Flush (the game pauses); at destruction one last try of at most `quitSeconds` (1 s). A round
// sends batch after batch until the queue is empty or a send fails.
// What an answer does: 2xx removes the batch; 400 or 413 sends its records again one at a time
// and drops only a record refused on its own (one warning naming it); anything else (401, 403,
// 404, 408, 429, 5xx, no answer) keeps the batch and the next round waits twice as long as the
// last (from 2 x interval up to `maxBackoff`, 5 min).
//
// The first start of an installation (no install id in the data folder yet) reports `first_open`
// (sdk "app") before anything else.
//
// A full or read-only disk, or a busy or locked file, is not the end of the queue: reports wait
// in memory (capped as the queue is, the oldest let go and counted) and go into the queue, in
// order, at the first report after it works again (reopened at most every `reopenSeconds`).
//
// The collector URL is empty by default (records stay in the capped queue). Only http:// and
// https:// are sent to; any other URL is refused with one warning and records stay queued.
// Warning lines made on the worker are held and written on the game thread, at the next Report
// or Flush, or at destruction.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/engine_log.h"
#include "engine/services/platform_services.h"
#include "platform/analytics/analytics_queue.h"
#include "platform/analytics/http_poster.h"

namespace apogee {

struct NativeAnalyticsDef {
    std::string folder;  // empty: the settings' data folder (FileSettingsStore::DefaultFolder)
    std::string fileName = "analytics.sqlite";
    std::string url;                 // the collector; empty keeps records queued
    std::string platform = "linux";  // "linux", "headless"
    std::string build;               // empty: analytics::BuildVersion()
    std::string session;             // empty: a new random id (tests pass their own)
    std::string install;             // empty: the data folder's install id (made at the first start)
    std::string version;             // empty: analytics::AppVersion()
    std::string os;                  // empty: analytics::CoarseOs()
    std::string lang;                // empty: the environment's UI language
    double reopenSeconds = 1.0;      // while the queue cannot be opened, how often a report retries
    AnalyticsQueueLimits limits;
    int batchEvents = analytics::kMaxBatchEvents;
    double interval = analytics::kRoundIntervalSeconds;  // seconds between rounds while records wait
    double maxBackoff = analytics::kMaxBackoffSeconds;   // longest wait after failures
    double quitSeconds = 1.0;                            // the last try at destruction
    double requestTimeout = 10.0;                        // one POST, connection included
    EngineLog::Sink log;                                 // warnings and info lines; stderr when empty
};

class NativeAnalytics final : public Analytics {
public:
    explicit NativeAnalytics(NativeAnalyticsDef def = {});
    // A program's backend: the URL given on its command line when there was one (empty: none),
    // else the build's (APOGEE_ANALYTICS_URL); the queue in the data folder.
    static std::unique_ptr<NativeAnalytics> ForProgram(const std::string* urlOption, std::string platform);
    // Prints the queue in the data folder, one record per line, then a summary line; false when
    // there is no queue to read (the reason on `err`).
    static bool DumpQueue(std::FILE* out, std::FILE* err, const std::string& folder = {});
    ~NativeAnalytics() override;
    NativeAnalytics(const NativeAnalytics&) = delete;
    NativeAnalytics& operator=(const NativeAnalytics&) = delete;

    void Report(const AnalyticsReport& report) override;
    void Flush() override;

    // Routes the lines held so far, and later ones, into an engine's log (which must outlive
    // this backend, as an engine's own log does).
    void RouteLogTo(EngineLog& log);
    // Writes held worker lines now (the game thread).
    void DeliverLog();

    const std::string& Session() const { return m_session; }
    const std::string& Url() const { return m_url; }  // empty when none or refused
    const std::string& DatabasePath() const { return m_path; }
    int64_t LastSeq() const { return m_seq; }
    // Worker rounds finished (any outcome) and batches the collector took; for tests and tools.
    int64_t Rounds() const;
    int64_t Delivered() const;
    // True when the queue is open; without it reports wait in memory.
    bool Durable() const { return m_queue != nullptr; }
    // Reports waiting in memory for the disk.
    size_t InMemory() const { return m_memory.size(); }
    const std::string& Install() const { return m_install; }

private:
    enum class Send { Nothing, Sent, Failed };
    void Emit(LogLevel level, std::string text);
    void Work();
    // Sends batches until the queue is empty or a send fails; called without the lock held.
    // Nothing: the queue was empty (the cadence only counts rounds that sent).
    Send Round(HttpPoster& poster, double timeoutSeconds);
    // After a 400 or 413: the next `count` records one per request; a record refused again is
    // dropped with a warning naming it, any other failure ends the round with it kept.
    Send SendOneByOne(HttpPoster& poster, double timeoutSeconds, size_t count);
    // Opens the queue (and the uploader once it is open); false while it cannot be.
    bool OpenQueue(bool warn);
    void StartWorker();
    // Moves what waits in memory into the queue, oldest first; false when the disk still fails.
    bool DrainMemory();
    void KeepInMemory(std::string record);

    NativeAnalyticsDef m_def;
    std::string m_session;
    std::string m_build;
    std::string m_install;
    std::string m_version;
    std::string m_os;
    std::string m_lang;
    std::string m_url;
    std::string m_path;
    int64_t m_seq = 0;
    bool m_pushFailReported = false;
    std::deque<std::string> m_memory;  // records waiting for the disk (game thread only)
    int64_t m_memoryBytes = 0;
    int64_t m_memoryDropped = 0;
    std::chrono::steady_clock::time_point m_nextReopen{};
    std::unique_ptr<AnalyticsQueue> m_queue;   // the game thread's connection
    std::unique_ptr<AnalyticsQueue> m_upload;  // the worker's connection

    EngineLog::Sink m_sink;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<LogLine> m_held;
    bool m_flush = false;
    bool m_stop = false;
    bool m_pending = false;  // a report arrived since the worker last found the queue empty
    int m_failures = 0;
    int64_t m_rounds = 0;
    int64_t m_delivered = 0;
    std::atomic<int64_t> m_abortAt{0};  // steady-clock ns when the quit try is cut off; 0 before quit
    std::thread m_worker;
};

}  // namespace apogee

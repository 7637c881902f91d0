#pragma once
// CollectorStore: the collector's SQLite database of analytics records, and its durable spool
// when it forwards to a warehouse. A batch is taken whole or not at all; each record is kept once
// per (session, sequence), so a batch sent again (the game was killed before it heard the answer)
// adds nothing. Safe to call from several threads.
//
// Tables: events(id, session, seq, sdk, event, level, attempt, client_time, build, platform,
// install, version, os, lang, play_ms, received_ms; unique (session, seq)), batches(id,
// received_ms, events, duplicates, dropped, session, first_seq) and spool(name, value): the ids up
// to which the forwarder has handed rows on. The file carries the collector's application id; Open refuses any other
// SQLite file with tables in it (one line naming it) instead of failing every batch later.
//
// What a batch may hold: at most kMaxBatchEvents records, nesting at most kMaxDepth deep (checked
// before the JSON is parsed, so no parser or printer recurses on it), `dropped` 0 to
// analytics::kMaxDropped, and records within AnalyticsRecord's limits.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics_record.h"

struct sqlite3;

namespace apogee {

struct LevelFunnelRow;

class CollectorStore {
public:
    // Null with `error` set when the database cannot be opened or is not the collector's.
    static std::unique_ptr<CollectorStore> Open(const std::string& path, std::string* error);
    ~CollectorStore();
    CollectorStore(const CollectorStore&) = delete;
    CollectorStore& operator=(const CollectorStore&) = delete;

    struct Accepted {
        int status = 200;  // 200; 400 for a body that is not a batch; 503 when it could not be stored
        int added = 0;
        int duplicates = 0;
        std::string error;  // why not 200, naming the record and field
    };
    static constexpr int kMaxBatchEvents = 500;
    static constexpr int kMaxDepth = 8;
    // Parses and stores one POSTed batch.
    Accepted Accept(std::string_view body);

    // Every stored record in the order it first arrived (tests; tools stream with ForEachEvent).
    std::vector<AnalyticsRecord> Events() const;
    void ForEachEvent(const std::function<void(const AnalyticsRecord&)>& each) const;
    // Totals; nullopt when a sum does not fit in 64 bits (the report says so instead of wrapping).
    std::optional<int64_t> DroppedOnDevices() const;
    int64_t Batches() const;
    int64_t EventCount() const;
    int64_t Sessions() const;
    int64_t Installs() const;
    // Records that arrived again in later batches (a sender that did not hear the answer).
    std::optional<int64_t> Duplicates() const;
    // The level funnel computed by SQLite (a GROUP BY: memory does not grow with the records),
    // levels in numeric order, then any other level text alphabetically.
    std::vector<LevelFunnelRow> Funnel() const;

    // The spool: records and drop counts after the forwarder's marks, in arrival order.
    struct SpooledEvent {
        int64_t rowid = 0;
        int64_t receivedMs = 0;
        AnalyticsRecord record;
    };
    struct SpooledDrop {
        int64_t rowid = 0;
        int64_t receivedMs = 0;
        std::string session;
        int64_t firstSeq = 0;
        int64_t dropped = 0;
    };
    std::vector<SpooledEvent> UnforwardedEvents(int limit) const;
    // The same one row at a time (the forwarder's blocks hold no copy of the rows); the count.
    int64_t ForEachUnforwardedEvent(int limit, const std::function<void(const SpooledEvent&)>& each) const;
    std::vector<SpooledDrop> UnforwardedDrops(int limit) const;
    int64_t UnforwardedCount() const;
    // Records that the warehouse acknowledged everything up to these rowids; false when the mark
    // could not be written (the rows are then sent again: the warehouse keeps each key once).
    bool MarkForwarded(int64_t eventsUpTo, int64_t dropsUpTo);
    // Deletes forwarded rows that arrived before `receivedBeforeMs`; the count deleted.
    int64_t PruneForwarded(int64_t receivedBeforeMs);

private:
    explicit CollectorStore(sqlite3* db) : m_db(db) {}
    int64_t Spool(const char* name) const;
    mutable std::mutex m_mutex;
    sqlite3* m_db = nullptr;
};

}  // namespace apogee

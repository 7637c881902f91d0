#pragma once
// CollectorStore: the collector's SQLite database of analytics records. A batch is taken whole or
// not at all; each record is kept once per (session, sequence), so a batch sent again (the game
// was killed before it heard the answer) adds nothing. Safe to call from several server threads.
//
// Tables: events(session, seq, sdk, event, level, attempt, client_time, build, platform,
// received_ms; primary key (session, seq)) and batches(received_ms, events, duplicates, dropped).

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics_record.h"

struct sqlite3;

namespace apogee {

class CollectorStore {
public:
    // Null with `error` set when the database cannot be opened or is not the collector's.
    static std::unique_ptr<CollectorStore> Open(const std::string& path, std::string* error);
    ~CollectorStore();
    CollectorStore(const CollectorStore&) = delete;
    CollectorStore& operator=(const CollectorStore&) = delete;

    struct Accepted {
        int status = 200;  // 200, or 400 for a body that is not a batch (nothing stored)
        int added = 0;
        int duplicates = 0;
        std::string error;  // why a 400, naming the record and field
    };
    static constexpr int kMaxBatchEvents = 500;
    // Parses and stores one POSTed batch.
    Accepted Accept(std::string_view body);

    // Every stored record in the order it first arrived.
    std::vector<AnalyticsRecord> Events() const;
    int64_t DroppedOnDevices() const;
    int64_t Batches() const;
    // Records that arrived again in later batches (a sender that did not hear the answer).
    int64_t Duplicates() const;

private:
    explicit CollectorStore(sqlite3* db) : m_db(db) {}
    mutable std::mutex m_mutex;
    sqlite3* m_db = nullptr;
};

}  // namespace apogee

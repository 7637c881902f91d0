#pragma once
// AnalyticsQueue: the on-device queue of analytics records, an SQLite database in the game's data
// folder (analytics.sqlite beside settings.json). A record handed to Push is committed before
// Push returns, so a crash or a kill at any instant keeps every record Push accepted, once.
// WAL journal: a commit appends to the log without waiting for the disk to sync, which keeps a
// report to tens of microseconds on the game thread and still survives the process being killed.
//
// Capped at `maxEvents` records or `maxBytes` of record text: a push past the cap lets the oldest
// records go and counts them; the count travels with the next batch (Batch::dropped) and is
// taken off when that batch is removed.
//
// One connection per thread: the game thread pushes through its own queue object and the
// uploader peeks and removes through another on the same file.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics_record.h"

struct sqlite3;

namespace apogee {

struct AnalyticsQueueLimits {
    int64_t maxEvents = analytics::kMaxQueuedEvents;
    int64_t maxBytes = analytics::kMaxQueuedBytes;
};

class AnalyticsQueue {
public:
    // Opens (creating it and its tables when new) the database at `path`; null with `error` set
    // when it cannot be opened: a full or read-only disk, a busy or locked file leave the file as
    // it is (its records are fine; try again later). Only a file SQLite reports as damaged or not
    // a database (SQLITE_CORRUPT, SQLITE_NOTADB, a format or schema it cannot use, or one without
    // the queue's tables) is set aside
    // (renamed to <path>.corrupt-<UTC time>) and a fresh one started; `error` then says so, and the
    // result is not null.
    static std::unique_ptr<AnalyticsQueue> Open(const std::string& path, AnalyticsQueueLimits limits,
                                                std::string* error);
    ~AnalyticsQueue();
    AnalyticsQueue(const AnalyticsQueue&) = delete;
    AnalyticsQueue& operator=(const AnalyticsQueue&) = delete;

    // Appends one record (trimming the oldest past the cap) in one transaction; false when it was
    // not committed (the disk is full, the file went away): then nothing changed.
    bool Push(std::string_view record);
    // Counts `count` more records as let go (ones held in memory while the disk was full).
    bool AddDropped(int64_t count);

    struct Batch {
        int64_t lastId = 0;  // the newest row in the batch
        std::vector<std::string> records;
        int64_t dropped = 0;  // records let go before this batch was taken
        bool Empty() const { return records.empty() && dropped == 0; }
    };
    // The oldest `maxEvents` records, oldest first.
    bool Peek(int maxEvents, Batch& out);
    // Removes the batch's rows (those the cap has not already let go) and its drop count.
    bool Remove(const Batch& batch);

    int64_t Count() const;
    int64_t Bytes() const;
    int64_t Dropped() const;
    // Every queued record, oldest first (apogee_headless --dump-analytics).
    std::vector<std::string> All() const;
    const std::string& Path() const { return m_path; }
    // The last SQLite error text (for a warning line).
    const std::string& LastError() const { return m_lastError; }

private:
    AnalyticsQueue(sqlite3* db, std::string path, AnalyticsQueueLimits limits);
    bool Prepare();
    int64_t Meta(const char* key) const;

    sqlite3* m_db = nullptr;
    std::string m_path;
    AnalyticsQueueLimits m_limits;
    mutable std::string m_lastError;
    struct Statements;
    std::unique_ptr<Statements> m_st;
};

}  // namespace apogee

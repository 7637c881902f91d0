#include "collector/collector_store.h"

#include <sqlite3.h>

#include <nlohmann/json.hpp>

namespace apogee {
namespace {

constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE IF NOT EXISTS events(session TEXT NOT NULL, seq INTEGER NOT NULL, sdk TEXT NOT NULL,"
    " event TEXT NOT NULL, level TEXT NOT NULL, attempt INTEGER NOT NULL, client_time INTEGER NOT NULL,"
    " build TEXT NOT NULL, platform TEXT NOT NULL, received_ms INTEGER NOT NULL, PRIMARY KEY(session, seq));"
    "CREATE TABLE IF NOT EXISTS batches(received_ms INTEGER NOT NULL, events INTEGER NOT NULL,"
    " duplicates INTEGER NOT NULL, dropped INTEGER NOT NULL);";

class Stmt {
public:
    Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_s, nullptr); }
    ~Stmt() { sqlite3_finalize(m_s); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    sqlite3_stmt* get() const { return m_s; }
    explicit operator bool() const { return m_s != nullptr; }

private:
    sqlite3_stmt* m_s = nullptr;
};

std::string Column(sqlite3_stmt* s, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

int64_t Scalar(sqlite3* db, const char* sql) {
    Stmt s(db, sql);
    return s && sqlite3_step(s.get()) == SQLITE_ROW ? sqlite3_column_int64(s.get(), 0) : 0;
}

}  // namespace

std::unique_ptr<CollectorStore> CollectorStore::Open(const std::string& path, std::string* error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        if (error) *error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    char* message = nullptr;
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
        if (error) *error = path + " is not a collector database: " + (message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<CollectorStore>(new CollectorStore(db));
}

CollectorStore::~CollectorStore() { sqlite3_close(m_db); }

CollectorStore::Accepted CollectorStore::Accept(std::string_view body) {
    using json = nlohmann::json;
    Accepted result;
    const auto fail = [&result](std::string why) {
        result.status = 400;
        result.error = std::move(why);
        return result;
    };
    const json doc = json::parse(body.begin(), body.end(), nullptr, false);
    if (!doc.is_object()) return fail("the body is not a JSON object");
    const auto schema = doc.find("schema");
    if (schema == doc.end() || !schema->is_number_integer() || schema->get<int64_t>() != analytics::kBatchSchema)
        return fail("\"schema\" must be " + std::to_string(analytics::kBatchSchema));
    const auto dropped = doc.find("dropped");
    if (dropped == doc.end() || !dropped->is_number_integer() || dropped->get<int64_t>() < 0)
        return fail("\"dropped\" must be a whole number, 0 or more");
    const auto events = doc.find("events");
    if (events == doc.end() || !events->is_array()) return fail("\"events\" must be an array");
    if (events->size() > static_cast<size_t>(kMaxBatchEvents))
        return fail("\"events\" holds " + std::to_string(events->size()) + " records, at most " +
                    std::to_string(kMaxBatchEvents) + " are taken");
    std::vector<AnalyticsRecord> records(events->size());
    for (size_t i = 0; i < events->size(); ++i) {
        std::string why;
        if (!AnalyticsRecord::Parse((*events)[i].dump(), records[i], why))
            return fail("events[" + std::to_string(i) + "]: " + why);
    }

    std::lock_guard lock(m_mutex);
    const int64_t now = analytics::NowUtcMs();
    bool ok = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    {
        Stmt insert(m_db,
                    "INSERT OR IGNORE INTO events(session, seq, sdk, event, level, attempt, client_time, build,"
                    " platform, received_ms) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
        ok = ok && insert;
        for (const AnalyticsRecord& r : records) {
            if (!ok) break;
            sqlite3_stmt* s = insert.get();
            sqlite3_bind_text(s, 1, r.session.data(), static_cast<int>(r.session.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 2, r.seq);
            sqlite3_bind_text(s, 3, r.sdk.data(), static_cast<int>(r.sdk.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 4, r.event.data(), static_cast<int>(r.event.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 5, r.level.data(), static_cast<int>(r.level.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 6, r.attempt);
            sqlite3_bind_int64(s, 7, r.timeMs);
            sqlite3_bind_text(s, 8, r.build.data(), static_cast<int>(r.build.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 9, r.platform.data(), static_cast<int>(r.platform.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 10, now);
            ok = sqlite3_step(s) == SQLITE_DONE;
            if (ok) (sqlite3_changes(m_db) ? result.added : result.duplicates)++;
            sqlite3_reset(s);
        }
        Stmt batch(m_db, "INSERT INTO batches(received_ms, events, duplicates, dropped) VALUES(?1, ?2, ?3, ?4)");
        ok = ok && batch;
        if (ok) {
            sqlite3_bind_int64(batch.get(), 1, now);
            sqlite3_bind_int64(batch.get(), 2, result.added);
            sqlite3_bind_int64(batch.get(), 3, result.duplicates);
            // A batch sent again brings its drop count again: counted once, with its new records.
            sqlite3_bind_int64(batch.get(), 4, result.added ? dropped->get<int64_t>() : 0);
            ok = sqlite3_step(batch.get()) == SQLITE_DONE;
        }
    }
    if (ok) ok = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        const std::string why = sqlite3_errmsg(m_db);
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        result = {};
        result.status = 503;  // the sender keeps the batch and tries again later
        result.error = "the collector could not store the batch: " + why;
    }
    return result;
}

std::vector<AnalyticsRecord> CollectorStore::Events() const {
    std::lock_guard lock(m_mutex);
    std::vector<AnalyticsRecord> out;
    Stmt s(m_db,
           "SELECT session, seq, sdk, event, level, attempt, client_time, build, platform FROM events ORDER BY rowid");
    while (s && sqlite3_step(s.get()) == SQLITE_ROW) {
        AnalyticsRecord r;
        r.session = Column(s.get(), 0);
        r.seq = sqlite3_column_int64(s.get(), 1);
        r.sdk = Column(s.get(), 2);
        r.event = Column(s.get(), 3);
        r.level = Column(s.get(), 4);
        r.attempt = static_cast<int>(sqlite3_column_int64(s.get(), 5));
        r.timeMs = sqlite3_column_int64(s.get(), 6);
        r.build = Column(s.get(), 7);
        r.platform = Column(s.get(), 8);
        out.push_back(std::move(r));
    }
    return out;
}

int64_t CollectorStore::DroppedOnDevices() const {
    std::lock_guard lock(m_mutex);
    return Scalar(m_db, "SELECT ifnull(sum(dropped), 0) FROM batches");
}

int64_t CollectorStore::Duplicates() const {
    std::lock_guard lock(m_mutex);
    return Scalar(m_db, "SELECT ifnull(sum(duplicates), 0) FROM batches");
}

int64_t CollectorStore::Batches() const {
    std::lock_guard lock(m_mutex);
    return Scalar(m_db, "SELECT count(*) FROM batches");
}

}  // namespace apogee

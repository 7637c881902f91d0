#include "platform/analytics/analytics_queue.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace apogee {
namespace {

// Prepared statement that finalizes itself.
class Stmt {
public:
    Stmt() = default;
    ~Stmt() { sqlite3_finalize(m_s); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    bool Prepare(sqlite3* db, const char* sql) { return sqlite3_prepare_v2(db, sql, -1, &m_s, nullptr) == SQLITE_OK; }
    sqlite3_stmt* get() const { return m_s; }
    // Ready for the next use, bindings cleared.
    void Reset() const {
        sqlite3_reset(m_s);
        sqlite3_clear_bindings(m_s);
    }

private:
    sqlite3_stmt* m_s = nullptr;
};

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT, record TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
    "INSERT OR IGNORE INTO meta(key, value) VALUES('count', 0), ('bytes', 0), ('dropped', 0);"
    // The counts are kept in step by every change; recounted at each open so they can never drift.
    "UPDATE meta SET value = (SELECT count(*) FROM events) WHERE key = 'count';"
    "UPDATE meta SET value = (SELECT ifnull(sum(length(CAST(record AS BLOB))), 0) FROM events) WHERE key = 'bytes';";

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof(text), "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

// False for the answers that say the disk or the moment is the trouble (full, read-only, busy or
// locked, an I/O error, a file that cannot be opened now, no memory): the file is fine and stays.
// Anything else (SQLITE_CORRUPT, SQLITE_NOTADB, an unsupported format or schema) is about the
// file itself.
bool IsCorrupt(int code) {
    switch (code & 0xff) {
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_NOMEM:
        case SQLITE_INTERRUPT:
        case SQLITE_PROTOCOL:
        case SQLITE_OK:
            return false;
        default:
            return true;
    }
}

// Opens the file and makes sure it is a queue; false with the reason otherwise (db closed), and
// `corrupt` set when SQLite says the file is damaged or not a database.
bool OpenDb(const std::string& path, sqlite3*& db, std::string& reason, bool& corrupt) {
    db = nullptr;
    corrupt = false;
    if (const int rc = sqlite3_open_v2(path.c_str(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        rc != SQLITE_OK) {
        reason = db ? sqlite3_errmsg(db) : "out of memory";
        corrupt = db && IsCorrupt(sqlite3_extended_errcode(db));
        sqlite3_close(db);
        db = nullptr;
        return false;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    char* message = nullptr;
    bool ok = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, &message) ==
              SQLITE_OK;
    if (ok) {
        // A file that is not an SQLite database fails here, as does a damaged one.
        Stmt check;
        const bool stepped = check.Prepare(db, "PRAGMA quick_check") && sqlite3_step(check.get()) == SQLITE_ROW;
        ok = stepped && std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0))) == "ok";
        // A check that ran and found damage; one that could not run says why in the error code.
        if (stepped && !ok) {
            reason = "the database is damaged";
            corrupt = true;
        } else if (!stepped) {
            corrupt = IsCorrupt(sqlite3_extended_errcode(db));
        }
    } else {
        corrupt = IsCorrupt(sqlite3_extended_errcode(db));
    }
    if (ok) {
        ok = sqlite3_exec(db, kSchema, nullptr, nullptr, &message) == SQLITE_OK;
        if (!ok) corrupt = IsCorrupt(sqlite3_extended_errcode(db));
    }
    if (!ok) {
        if (message) reason = message;
        if (reason.empty()) reason = sqlite3_errmsg(db);
        sqlite3_free(message);
        sqlite3_close(db);
        db = nullptr;
        return false;
    }
    return true;
}

}  // namespace

struct AnalyticsQueue::Statements {
    Stmt begin, commit, rollback, insert, addMeta, getMeta, oldest, removeId, peek, sizeUpTo, removeUpTo, all;
};

std::unique_ptr<AnalyticsQueue> AnalyticsQueue::Open(const std::string& path, AnalyticsQueueLimits limits,
                                                     std::string* error) {
    // A file can pass the checks of OpenDb and still hold tables the statements cannot use (a
    // damaged schema): that too is a file that is not a usable queue.
    auto attempt = [&](std::string& reason, bool& corrupt) -> std::unique_ptr<AnalyticsQueue> {
        sqlite3* db = nullptr;
        if (!OpenDb(path, db, reason, corrupt)) return nullptr;
        std::unique_ptr<AnalyticsQueue> queue(new AnalyticsQueue(db, path, limits));
        if (queue->Prepare()) return queue;
        reason = queue->m_lastError;
        // Tables the statements cannot use: a schema that is not the queue's.
        corrupt = true;
        return nullptr;
    };
    std::string reason;
    bool corrupt = false;
    if (auto queue = attempt(reason, corrupt)) return queue;
    std::error_code ec;
    if (!corrupt || !std::filesystem::exists(path, ec)) {
        // A full or read-only disk, a locked file: the records in it are fine and stay where they
        // are; the caller keeps reports in memory and tries again later.
        if (error) *error = "cannot open " + path + ": " + reason;
        return nullptr;
    }
    // Keep the damaged file for a look, start a fresh queue.
    const std::string aside = path + ".corrupt-" + UtcStamp();
    std::filesystem::rename(path, aside, ec);
    for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
    std::string again;
    bool againCorrupt = false;
    auto queue = attempt(again, againCorrupt);
    if (!queue) {
        if (error) *error = "cannot open " + path + ": " + again;
        return nullptr;
    }
    if (error) *error = path + " was not a usable queue (" + reason + "); set aside as " + aside;
    return queue;
}

AnalyticsQueue::AnalyticsQueue(sqlite3* db, std::string path, AnalyticsQueueLimits limits)
    : m_db(db), m_path(std::move(path)), m_limits(limits), m_st(std::make_unique<Statements>()) {}

AnalyticsQueue::~AnalyticsQueue() {
    m_st.reset();
    sqlite3_close(m_db);
}

bool AnalyticsQueue::Prepare() {
    Statements& s = *m_st;
    const bool ok = s.begin.Prepare(m_db, "BEGIN IMMEDIATE") && s.commit.Prepare(m_db, "COMMIT") &&
                    s.rollback.Prepare(m_db, "ROLLBACK") &&
                    s.insert.Prepare(m_db, "INSERT INTO events(record) VALUES(?1)") &&
                    s.addMeta.Prepare(m_db, "UPDATE meta SET value = max(0, value + ?2) WHERE key = ?1") &&
                    s.getMeta.Prepare(m_db, "SELECT value FROM meta WHERE key = ?1") &&
                    s.oldest.Prepare(m_db, "SELECT id, length(CAST(record AS BLOB)) FROM events ORDER BY id LIMIT 1") &&
                    s.removeId.Prepare(m_db, "DELETE FROM events WHERE id = ?1") &&
                    s.peek.Prepare(m_db, "SELECT id, record FROM events ORDER BY id LIMIT ?1") &&
                    s.sizeUpTo.Prepare(m_db,
                                       "SELECT count(*), ifnull(sum(length(CAST(record AS BLOB))), 0) FROM events "
                                       "WHERE id <= ?1") &&
                    s.removeUpTo.Prepare(m_db, "DELETE FROM events WHERE id <= ?1") &&
                    s.all.Prepare(m_db, "SELECT record FROM events ORDER BY id");
    if (!ok) m_lastError = sqlite3_errmsg(m_db);
    return ok;
}

int64_t AnalyticsQueue::Meta(const char* key) const {
    const Stmt& st = m_st->getMeta;
    sqlite3_bind_text(st.get(), 1, key, -1, SQLITE_STATIC);
    int64_t value = 0;
    if (sqlite3_step(st.get()) == SQLITE_ROW) value = sqlite3_column_int64(st.get(), 0);
    st.Reset();
    return value;
}

namespace {
bool StepDone(const Stmt& st) {
    const int rc = sqlite3_step(st.get());
    st.Reset();
    return rc == SQLITE_DONE;
}
bool AddMeta(const Stmt& st, const char* key, int64_t delta) {
    sqlite3_bind_text(st.get(), 1, key, -1, SQLITE_STATIC);
    sqlite3_bind_int64(st.get(), 2, delta);
    return StepDone(st);
}
}  // namespace

bool AnalyticsQueue::AddDropped(int64_t count) {
    if (count <= 0) return true;
    const bool ok = AddMeta(m_st->addMeta, "dropped", count);
    if (!ok) m_lastError = sqlite3_errmsg(m_db);
    return ok;
}

bool AnalyticsQueue::Push(std::string_view record) {
    Statements& s = *m_st;
    if (!StepDone(s.begin)) {
        m_lastError = sqlite3_errmsg(m_db);
        return false;
    }
    const auto bytes = static_cast<int64_t>(record.size());
    sqlite3_bind_text(s.insert.get(), 1, record.data(), static_cast<int>(record.size()), SQLITE_TRANSIENT);
    bool ok = StepDone(s.insert) && AddMeta(s.addMeta, "count", 1) && AddMeta(s.addMeta, "bytes", bytes);
    // Past the cap the oldest go first (the new record too, if it alone is over the byte cap).
    int64_t count = Meta("count");
    int64_t total = Meta("bytes");
    int64_t dropped = 0;
    while (ok && count > 0 && (count > m_limits.maxEvents || total > m_limits.maxBytes)) {
        if (sqlite3_step(s.oldest.get()) != SQLITE_ROW) {
            s.oldest.Reset();
            break;
        }
        const int64_t id = sqlite3_column_int64(s.oldest.get(), 0);
        const int64_t size = sqlite3_column_int64(s.oldest.get(), 1);
        s.oldest.Reset();
        sqlite3_bind_int64(s.removeId.get(), 1, id);
        ok = StepDone(s.removeId);
        --count;
        total -= size;
        ++dropped;
    }
    if (ok && dropped)
        ok = AddMeta(s.addMeta, "count", -dropped) && AddMeta(s.addMeta, "bytes", total - Meta("bytes")) &&
             AddMeta(s.addMeta, "dropped", dropped);
    if (ok) ok = StepDone(s.commit);
    if (!ok) {
        m_lastError = sqlite3_errmsg(m_db);
        StepDone(s.rollback);
    }
    return ok;
}

bool AnalyticsQueue::Peek(int maxEvents, Batch& out) {
    Statements& s = *m_st;
    out = {};
    // One read transaction, so the records and the drop count belong together.
    if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        m_lastError = sqlite3_errmsg(m_db);
        return false;
    }
    sqlite3_bind_int(s.peek.get(), 1, std::max(1, maxEvents));
    int rc;
    while ((rc = sqlite3_step(s.peek.get())) == SQLITE_ROW) {
        out.lastId = sqlite3_column_int64(s.peek.get(), 0);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.peek.get(), 1));
        out.records.emplace_back(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s.peek.get(), 1)));
    }
    s.peek.Reset();
    out.dropped = Meta("dropped");
    const bool ok = rc == SQLITE_DONE;
    if (!ok) m_lastError = sqlite3_errmsg(m_db);
    sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    return ok;
}

bool AnalyticsQueue::Remove(const Batch& batch) {
    Statements& s = *m_st;
    if (!StepDone(s.begin)) {
        m_lastError = sqlite3_errmsg(m_db);
        return false;
    }
    sqlite3_bind_int64(s.sizeUpTo.get(), 1, batch.lastId);
    int64_t rows = 0, bytes = 0;
    bool ok = sqlite3_step(s.sizeUpTo.get()) == SQLITE_ROW;
    if (ok) {
        rows = sqlite3_column_int64(s.sizeUpTo.get(), 0);
        bytes = sqlite3_column_int64(s.sizeUpTo.get(), 1);
    }
    s.sizeUpTo.Reset();
    if (ok) {
        sqlite3_bind_int64(s.removeUpTo.get(), 1, batch.lastId);
        ok = StepDone(s.removeUpTo) && AddMeta(s.addMeta, "count", -rows) && AddMeta(s.addMeta, "bytes", -bytes) &&
             AddMeta(s.addMeta, "dropped", -batch.dropped);
    }
    if (ok) ok = StepDone(s.commit);
    if (!ok) {
        m_lastError = sqlite3_errmsg(m_db);
        StepDone(s.rollback);
    }
    return ok;
}

int64_t AnalyticsQueue::Count() const { return Meta("count"); }
int64_t AnalyticsQueue::Bytes() const { return Meta("bytes"); }
int64_t AnalyticsQueue::Dropped() const { return Meta("dropped"); }

std::vector<std::string> AnalyticsQueue::All() const {
    std::vector<std::string> records;
    const Stmt& st = m_st->all;
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
        records.emplace_back(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st.get(), 0)));
    }
    st.Reset();
    return records;
}

}  // namespace apogee

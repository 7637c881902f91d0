/*
 * Opens and checks the collector's SQLite database, and turns one posted JSON body into rows of
 * its events and batches tables. Open comes first: it hands out the store, which owns the
 * connection until the destructor closes it. Accept works in two stages. It checks and parses the
 * whole body without touching the database, so a bad batch ends in 400 with nothing written. Then,
 * under m_mutex, it writes the records and one summary row in a single transaction, and a failure
 * there ends in 503.
 */
#include "collector/collector_store.h"

#include <nlohmann/json.hpp>

#include "collector/sqlite_statement.h"
#include "platform/analytics_record_json.h"

namespace apogee {
namespace {

// "APGC": marks a database as the collector's.
constexpr int64_t kApplicationId = 0x41504743;
// Open refuses a collector file whose user_version differs, so this has to change together with
// the number in the last line of kSchema.
constexpr int64_t kSchemaVersion = 2;

constexpr const char* kSchema =
    // AUTOINCREMENT: an id is never reused after pruning, so the forwarder's mark stays behind
    // every new record.
    "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT, session TEXT NOT NULL, seq INTEGER NOT "
    "NULL, sdk TEXT NOT NULL,"
    " event TEXT NOT NULL, level TEXT NOT NULL, attempt INTEGER NOT NULL, client_time INTEGER NOT NULL,"
    " build TEXT NOT NULL, platform TEXT NOT NULL, install TEXT NOT NULL, version TEXT NOT NULL,"
    " os TEXT NOT NULL, lang TEXT NOT NULL, play_ms INTEGER NOT NULL, received_ms INTEGER NOT NULL,"
    " UNIQUE(session, seq));"
    "CREATE TABLE IF NOT EXISTS batches(id INTEGER PRIMARY KEY AUTOINCREMENT, received_ms INTEGER NOT NULL, events "
    "INTEGER NOT NULL,"
    " duplicates INTEGER NOT NULL, dropped INTEGER NOT NULL, session TEXT NOT NULL, first_seq INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS spool(name TEXT PRIMARY KEY, value INTEGER NOT NULL);"
    "PRAGMA application_id = 1095780163;"
    "PRAGMA user_version = 2;";

// Reads the first column of the first row. A failure gives 0 too, so callers need `ok` to tell it
// from a stored 0.
int64_t Pragma(sqlite3* db, const char* sql, bool& ok) {
    SqliteStatement s(db, sql);
    ok = s && sqlite3_step(s.get()) == SQLITE_ROW;
    return ok ? s.Int(0) : 0;
}

// The deepest nesting of arrays and objects in `body`, read without parsing (strings skipped);
// stops counting once past `limit`.
int NestingDepth(std::string_view body, int limit) {
    // For {"events":[{"seq":1}]} the depth goes 1, 2, 3 and back to 0, and the result is 3.
    // Brackets are not matched by kind: malformed text is left for the parser to refuse.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and let brackets in the text be counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            // With a limit of 8 the ninth open bracket returns 9 at once, and the rest of the body
            // is not read.
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// A whole number within [min, max] that read as signed 64 bits would not wrap.
bool WholeInRange(const nlohmann::json& j, int64_t min, int64_t max, int64_t& out) {
    // 2.0 parses as a floating-point number and is refused, although its value is whole.
    if (!j.is_number_integer()) return false;
    // 18446744073709551615 would otherwise come out of the signed read as -1.
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return false;
    out = j.get<int64_t>();
    // `out` is set even when the range check fails, so it means something only after a true
    // result.
    return out >= min && out <= max;
}

}  // namespace

std::unique_ptr<CollectorStore> CollectorStore::Open(const std::string& path, std::string* error) {
    // The one exit for failures once `db` may exist. The text is complete before the close,
    // because sqlite3_errmsg needs the open connection; sqlite3_close accepts null.
    const auto fail = [&](sqlite3* db, const std::string& why) -> std::unique_ptr<CollectorStore> {
        if (error) *error = why;
        sqlite3_close(db);
        return nullptr;
    };
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return fail(db, "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
    // Waits up to 5 seconds for a lock held by another connection to the file before a statement
    // fails as busy.
    sqlite3_busy_timeout(db, 5000);
    bool ok = false;
    // sqlite3_open_v2 does not read the file yet; this first query is where a file that is not
    // SQLite shows itself.
    const int64_t id = Pragma(db, "PRAGMA application_id", ok);
    if (!ok) return fail(db, path + " is not a collector database: " + sqlite3_errmsg(db));
    if (id != kApplicationId) {
        // A new or empty file has neither an application id nor tables, and goes on to be set up
        // below.
        const int64_t tables = Pragma(db, "SELECT count(*) FROM sqlite_master", ok);
        if (!ok || tables > 0)
            return fail(db, path + " is not a collector database (it holds other tables); give serve a new file");
    } else if (const int64_t version = Pragma(db, "PRAGMA user_version", ok); !ok || version != kSchemaVersion) {
        return fail(db, path + " is a collector database of another version (" + std::to_string(version) +
                            ", this collector writes " + std::to_string(kSchemaVersion) + ")");
    }
    char* message = nullptr;
    // An existing file is written to only from here on, once its identity and version have passed.
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, &message) != SQLITE_OK ||
        sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string why = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        return fail(db, "cannot set up " + path + ": " + why);
    }
    return std::unique_ptr<CollectorStore>(new CollectorStore(db));
}

// sqlite3_close refuses while a statement is still open; the store's methods keep theirs in local
// scope, so none outlives its call.
CollectorStore::~CollectorStore() { sqlite3_close(m_db); }

CollectorStore::Accepted CollectorStore::Accept(std::string_view body) {
    using json = nlohmann::json;
    Accepted result;
    const auto fail = [&result](std::string why) {
        result.status = 400;
        result.error = std::move(why);
        return result;
    };
    if (NestingDepth(body, kMaxDepth) > kMaxDepth)
        return fail("the body nests deeper than " + std::to_string(kMaxDepth) + " levels");
    // With exceptions turned off, malformed JSON gives a discarded value, which the object check
    // on the next line turns into a 400.
    const json doc = json::parse(body.begin(), body.end(), nullptr, false);
    if (!doc.is_object()) return fail("the body is not a JSON object");
    const auto schema = doc.find("schema");
    int64_t number = 0;
    // Minimum and maximum are the same, so exactly one schema number passes.
    if (schema == doc.end() || !WholeInRange(*schema, analytics::kBatchSchema, analytics::kBatchSchema, number))
        return fail("\"schema\" must be " + std::to_string(analytics::kBatchSchema));
    const auto droppedIt = doc.find("dropped");
    int64_t dropped = 0;
    if (droppedIt == doc.end() || !WholeInRange(*droppedIt, 0, analytics::kMaxDropped, dropped))
        return fail("\"dropped\" must be a whole number, 0 to " + std::to_string(analytics::kMaxDropped));
    const auto events = doc.find("events");
    if (events == doc.end() || !events->is_array()) return fail("\"events\" must be an array");
    if (events->size() > static_cast<size_t>(kMaxBatchEvents))
        return fail("\"events\" holds " + std::to_string(events->size()) + " records, at most " +
                    std::to_string(kMaxBatchEvents) + " are taken");
    // All records are parsed before the first insert: one bad record refuses the batch, with its
    // index in the reason.
    std::vector<AnalyticsRecord> records(events->size());
    for (size_t i = 0; i < events->size(); ++i) {
        std::string why;
        if (!ParseAnalyticsRecord((*events)[i], records[i], why))
            return fail("events[" + std::to_string(i) + "]: " + why);
    }

    // Taken only now, so a large body being parsed does not hold up other threads using the store.
    std::lock_guard lock(m_mutex);
    const int64_t now = analytics::NowUtcMs();
    // IMMEDIATE takes the write lock at the start, so a busy database is found here and not
    // halfway through the inserts.
    bool ok = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    {
        SqliteStatement insert(m_db,
                               "INSERT OR IGNORE INTO events(session, seq, sdk, event, level, attempt, client_time,"
                               " build, platform, install, version, os, lang, play_ms, received_ms)"
                               " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
        ok = ok && insert;
        for (const AnalyticsRecord& r : records) {
            if (!ok) break;
            insert.Bind(1, r.session);
            insert.Bind(2, r.seq);
            insert.Bind(3, r.sdk);
            insert.Bind(4, r.event);
            insert.Bind(5, r.level);
            insert.Bind(6, int64_t{r.attempt});
            insert.Bind(7, r.timeMs);
            insert.Bind(8, r.build);
            insert.Bind(9, r.platform);
            insert.Bind(10, r.install);
            insert.Bind(11, r.version);
            insert.Bind(12, r.os);
            insert.Bind(13, r.lang);
            insert.Bind(14, r.playMs);
            insert.Bind(15, now);
            ok = sqlite3_step(insert.get()) == SQLITE_DONE;
            // OR IGNORE leaves the change count at 0 for a (session, seq) already stored. Three
            // records of which one is known give added 2, duplicates 1; a key repeated within the
            // batch counts as a duplicate too.
            if (ok) (sqlite3_changes(m_db) ? result.added : result.duplicates)++;
            // SQLite refuses new bindings on a statement that was stepped and not reset, so the
            // next record depends on this.
            sqlite3_reset(insert.get());
        }
        SqliteStatement batch(m_db,
                              "INSERT INTO batches(received_ms, events, duplicates, dropped, session, first_seq)"
                              " VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
        ok = ok && batch;
        if (ok) {
            batch.Bind(1, now);
            // The events column holds the new records only; the batch's size is events plus
            // duplicates.
            batch.Bind(2, int64_t{result.added});
            batch.Bind(3, int64_t{result.duplicates});
            // A batch sent again brings its drop count again: counted once, with its new records.
            batch.Bind(4, result.added ? dropped : 0);
            // The batch's first record names its drop count in the warehouse, where a batch sent
            // again after its records were pruned here replaces the earlier count.
            batch.Bind(5, records.empty() ? std::string_view() : std::string_view(records[0].session));
            batch.Bind(6, records.empty() ? int64_t{0} : records[0].seq);
            ok = sqlite3_step(batch.get()) == SQLITE_DONE;
        }
    }
    if (ok) ok = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        const std::string why = sqlite3_errmsg(m_db);
        // Leaves the connection without an open transaction, or the next batch's BEGIN would fail.
        // If BEGIN itself failed, this only returns an error, which is ignored.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        // The counts gathered so far belong to rows just rolled back, so they must not reach the
        // sender.
        result = {};
        result.status = 503;  // the sender keeps the batch and tries again later
        result.error = "the collector could not store the batch: " + why;
    }
    return result;
}

}  // namespace apogee

// The store's reading side: records, totals, the funnel in SQL, and the forwarder's spool.
#include "collector/collector_store.h"
#include "collector/level_funnel.h"
#include "collector/sqlite_statement.h"

namespace apogee {
namespace {

// The order is a contract with ReadRecord, which reads these 14 columns by position; a column
// added or moved here has to be added or moved there.
constexpr const char* kRecordColumns =
    "session, seq, sdk, event, level, attempt, client_time, build, platform, install, version, os, lang, play_ms";

// `first` is the position of the session column: 0 when the query selects kRecordColumns alone, 2
// when rowid and received_ms come before it.
AnalyticsRecord ReadRecord(const SqliteStatement& s, int first) {
    AnalyticsRecord r;
    r.session = s.Text(first + 0);
    r.seq = s.Int(first + 1);
    r.sdk = s.Text(first + 2);
    r.event = s.Text(first + 3);
    r.level = s.Text(first + 4);
    r.attempt = static_cast<int>(s.Int(first + 5));
    r.timeMs = s.Int(first + 6);
    r.build = s.Text(first + 7);
    r.platform = s.Text(first + 8);
    r.install = s.Text(first + 9);
    r.version = s.Text(first + 10);
    r.os = s.Text(first + 11);
    r.lang = s.Text(first + 12);
    r.playMs = s.Int(first + 13);
    return r;
}

// Gives 0 for a failed query as well as for a count of 0. It takes no lock; the caller holds
// m_mutex.
int64_t Scalar(sqlite3* db, const char* sql) {
    SqliteStatement s(db, sql);
    return s && sqlite3_step(s.get()) == SQLITE_ROW ? s.Int(0) : 0;
}

// SQLite's sum() stops with "integer overflow" rather than wrap: that is the nullopt.
std::optional<int64_t> CheckedSum(sqlite3* db, const char* sql) {
    // A failed prepare gives nullopt as well, not only an overflow.
    SqliteStatement s(db, sql);
    if (!s || sqlite3_step(s.get()) != SQLITE_ROW) return std::nullopt;
    return s.Int(0);
}

}  // namespace

std::vector<AnalyticsRecord> CollectorStore::Events() const {
    std::vector<AnalyticsRecord> out;
    ForEachEvent([&out](const AnalyticsRecord& r) { out.push_back(r); });
    return out;
}

// The mutex is held for the whole walk. `each` must not call back into the store, since std::mutex
// cannot be locked twice by one thread, and a slow callback delays Accept.
void CollectorStore::ForEachEvent(const std::function<void(const AnalyticsRecord&)>& each) const {
    std::lock_guard lock(m_mutex);
    const std::string sql = std::string("SELECT ") + kRecordColumns + " FROM events ORDER BY rowid";
    SqliteStatement s(m_db, sql.c_str());
    while (s && sqlite3_step(s.get()) == SQLITE_ROW) each(ReadRecord(s, 0));
}

std::optional<int64_t> CollectorStore::DroppedOnDevices() const {
    std::lock_guard lock(m_mutex);
    // sum() over no rows is NULL; ifnull makes that 0, so an empty table is a real total. The sum
    // covers the batches still present, not those PruneForwarded has deleted.
    return CheckedSum(m_db, "SELECT ifnull(sum(dropped), 0) FROM batches");
}

std::optional<int64_t> CollectorStore::Duplicates() const {
    std::lock_guard lock(m_mutex);
    return CheckedSum(m_db, "SELECT ifnull(sum(duplicates), 0) FROM batches");
}

int64_t CollectorStore::Batches() const {
    std::lock_guard lock(m_mutex);
    return Scalar(m_db, "SELECT count(*) FROM batches");
}

int64_t CollectorStore::EventCount() const {
    std::lock_guard lock(m_mutex);
    return Scalar(m_db, "SELECT count(*) FROM events");
}

int64_t CollectorStore::Sessions() const {
    std::lock_guard lock(m_mutex);
    return Scalar(m_db, "SELECT count(DISTINCT session) FROM events");
}

int64_t CollectorStore::Installs() const {
    std::lock_guard lock(m_mutex);
    return Scalar(m_db, "SELECT count(DISTINCT install) FROM events WHERE install <> ''");
}

// Each sum() adds up a comparison that is 1 or 0, so it counts the rows of one event name. The
// first sort key puts numeric levels ahead, the second orders them by value, and the text decides
// the rest: "10", "boss", "2" come out as 2, 10, boss. For "boss" the CASE gives NULL, which
// leaves the order to the text.
std::vector<LevelFunnelRow> CollectorStore::Funnel() const {
    std::lock_guard lock(m_mutex);
    // A level is numeric when it is all digits (at most 18, so the cast cannot clamp).
    SqliteStatement s(m_db,
                      "SELECT level, sum(event = 'level_start'), sum(event = 'level_complete'),"
                      " sum(event = 'level_fail'), sum(event = 'level_restart') FROM events"
                      " WHERE sdk = 'level' AND level <> ''"
                      " AND event IN ('level_start', 'level_complete', 'level_fail', 'level_restart')"
                      " GROUP BY level ORDER BY"
                      " (level GLOB '[0-9]*' AND NOT level GLOB '*[^0-9]*' AND length(level) <= 18) DESC,"
                      " CASE WHEN level GLOB '[0-9]*' AND NOT level GLOB '*[^0-9]*' AND length(level) <= 18"
                      " THEN CAST(level AS INTEGER) END, level");
    std::vector<LevelFunnelRow> rows;
    while (s && sqlite3_step(s.get()) == SQLITE_ROW) {
        LevelFunnelRow row;
        row.level = s.Text(0);
        row.starts = s.Int(1);
        row.completions = s.Int(2);
        row.fails = s.Int(3);
        row.retries = s.Int(4);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Reads one forwarder mark without locking, as its callers already hold m_mutex. Before the first
// MarkForwarded there is no row and the mark is 0, below any id the table hands out, so everything
// counts as unforwarded.
int64_t CollectorStore::Spool(const char* name) const {
    SqliteStatement s(m_db, "SELECT value FROM spool WHERE name = ?1");
    if (!s) return 0;
    s.Bind(1, std::string_view(name));
    return sqlite3_step(s.get()) == SQLITE_ROW ? s.Int(0) : 0;
}

std::vector<CollectorStore::SpooledEvent> CollectorStore::UnforwardedEvents(int limit) const {
    std::vector<SpooledEvent> out;
    // The copy is needed: the walk reuses one row object for all its calls.
    ForEachUnforwardedEvent(limit, [&out](const SpooledEvent& e) { out.push_back(e); });
    return out;
}

// Calls `each` under the mutex, so the callback must not use the store; marking rows as forwarded
// has to wait until this returns. Nothing is marked here, so a second call without MarkForwarded
// yields the same rows again.
int64_t CollectorStore::ForEachUnforwardedEvent(int limit, const std::function<void(const SpooledEvent&)>& each) const {
    std::lock_guard lock(m_mutex);
    const std::string sql = std::string("SELECT rowid, received_ms, ") + kRecordColumns +
                            " FROM events WHERE rowid > ?1 ORDER BY rowid LIMIT ?2";
    SqliteStatement s(m_db, sql.c_str());
    if (!s) return 0;
    s.Bind(1, Spool("events_forwarded"));
    s.Bind(2, int64_t{limit});
    int64_t count = 0;
    // Overwritten on each turn: the reference given to `each` is good only during that call.
    SpooledEvent row;
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
        row.rowid = s.Int(0);
        row.receivedMs = s.Int(1);
        row.record = ReadRecord(s, 2);
        each(row);
        ++count;
    }
    return count;
}

// Batches that dropped nothing are passed over, so the rowids may have gaps. With the mark at 4,
// batch 5 with 0 dropped and batch 6 with 3, only batch 6 is returned.
std::vector<CollectorStore::SpooledDrop> CollectorStore::UnforwardedDrops(int limit) const {
    std::lock_guard lock(m_mutex);
    SqliteStatement s(m_db,
                      "SELECT rowid, received_ms, session, first_seq, dropped FROM batches"
                      " WHERE rowid > ?1 AND dropped > 0 ORDER BY rowid LIMIT ?2");
    std::vector<SpooledDrop> out;
    if (!s) return out;
    s.Bind(1, Spool("drops_forwarded"));
    s.Bind(2, int64_t{limit});
    while (sqlite3_step(s.get()) == SQLITE_ROW) out.push_back({s.Int(0), s.Int(1), s.Text(2), s.Int(3), s.Int(4)});
    return out;
}

int64_t CollectorStore::UnforwardedCount() const {
    std::lock_guard lock(m_mutex);
    SqliteStatement s(m_db, "SELECT count(*) FROM events WHERE rowid > ?1");
    if (!s) return 0;
    s.Bind(1, Spool("events_forwarded"));
    return sqlite3_step(s.get()) == SQLITE_ROW ? s.Int(0) : 0;
}

// Both marks go into one statement, so they are stored together or not at all. max() keeps a mark
// from moving back: with 40 stored, a call with 25 leaves 40, and rows already handed on are not
// sent again.
bool CollectorStore::MarkForwarded(int64_t eventsUpTo, int64_t dropsUpTo) {
    std::lock_guard lock(m_mutex);
    SqliteStatement s(m_db,
                      "INSERT INTO spool(name, value) VALUES('events_forwarded', ?1), ('drops_forwarded', ?2)"
                      " ON CONFLICT(name) DO UPDATE SET value = max(value, excluded.value)");
    if (!s) return false;
    s.Bind(1, eventsUpTo);
    s.Bind(2, dropsUpTo);
    return sqlite3_step(s.get()) == SQLITE_DONE;
}

// Deletes by two conditions at once, forwarded and old enough, so a row still waiting for the
// warehouse stays however old it is. The result counts events rows; deleted batches rows are not
// in it.
int64_t CollectorStore::PruneForwarded(int64_t receivedBeforeMs) {
    std::lock_guard lock(m_mutex);
    int64_t deleted = 0;
    const int64_t events = Spool("events_forwarded");
    const int64_t drops = Spool("drops_forwarded");
    {
        // Deleting a record also frees its (session, seq) key: if the same batch arrives later,
        // Accept stores the record as new and it is forwarded again.
        SqliteStatement s(m_db, "DELETE FROM events WHERE rowid <= ?1 AND received_ms < ?2");
        if (!s) return 0;
        s.Bind(1, events);
        s.Bind(2, receivedBeforeMs);
        if (sqlite3_step(s.get()) == SQLITE_DONE) deleted += sqlite3_changes(m_db);
    }
    {
        // Only batches whose drop count went on (or had none) may go.
        SqliteStatement s(m_db, "DELETE FROM batches WHERE (rowid <= ?1 OR dropped = 0) AND received_ms < ?2");
        // The events are already gone by now, so their count is returned even though the batches
        // stay.
        if (!s) return deleted;
        s.Bind(1, drops);
        s.Bind(2, receivedBeforeMs);
        sqlite3_step(s.get());
    }
    return deleted;
}

}  // namespace apogee

#pragma once
// ClickHouseSink: where the collector's forwarder writes: a ClickHouse server's HTTP interface,
// named by a sink URL clickhouse://HOST:PORT/DATABASE?table=TABLE (records into TABLE, drop
// counts into TABLE_drops, both made by clickhouse/schema.sql). Rows go as JSONEachRow with the
// explicit column list, so a column added to the table later cannot shift them. The user and
// password come from a file or the environment, never from the URL (a command line is visible
// to every user of the machine); they are sent as HTTP basic authentication.
// One instance per thread (it owns a libcurl handle).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collector/collector_store.h"

namespace apogee {

struct ClickHouseTarget {
    std::string host;
    int port = 8123;
    std::string database;
    std::string table;
    std::string user;
    std::string password;

    // Null (with `error` naming the part) when `url` is not such a sink URL.
    static std::optional<ClickHouseTarget> Parse(const std::string& url, std::string* error);
    // Reads "user" and "password" lines ("user=NAME", "password=SECRET") from `path`, or when
    // it is empty the environment's APOGEE_CLICKHOUSE_USER and APOGEE_CLICKHOUSE_PASSWORD; false
    // with `error` when the file cannot be read or holds anything else.
    bool LoadCredentials(const std::string& path, std::string* error);
};

class ClickHouseSink {
public:
    explicit ClickHouseSink(ClickHouseTarget target);
    ~ClickHouseSink();
    ClickHouseSink(const ClickHouseSink&) = delete;
    ClickHouseSink& operator=(const ClickHouseSink&) = delete;

    struct Result {
        bool ok = false;
        int status = 0;     // 0: no answer (ClickHouse down, timeout)
        std::string error;  // the answer's text or the network error
        std::string body;
    };
    Result InsertEvents(const std::vector<CollectorStore::SpooledEvent>& rows);
    // Rows already as JSONEachRow text (AppendEventRow).
    Result InsertEventRows(const std::string& jsonEachRow);
    Result InsertDrops(const std::vector<CollectorStore::SpooledDrop>& rows);
    // Runs one statement (tests and the benchmark read back with it).
    Result Query(const std::string& sql, const std::string& body = {});

    static std::string EventsJsonEachRow(const std::vector<CollectorStore::SpooledEvent>& rows);
    static void AppendEventRow(std::string& out, const CollectorStore::SpooledEvent& row);
    static constexpr const char* kEventColumns =
        "session, seq, install, sdk, event, level, attempt, play_ms, client_time, version, build, platform, os, lang,"
        " received_ms";

    const ClickHouseTarget& Target() const { return m_target; }

private:
    ClickHouseTarget m_target;
    void* m_curl = nullptr;
};

}  // namespace apogee

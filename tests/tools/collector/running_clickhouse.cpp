/*
 * Runs a real ClickHouse server as a child process for tests, with its settings, data and logs in
 * one temporary folder. Start picks a port and writes the configuration, then hands over to
 * Restart, which launches the program and polls it until it answers a query. The port and the
 * folder outlive each process, so a killed server comes back at the same address with what it had
 * on disk. Queries go to the HTTP port through a ClickHouseSink built from Target, so Start has to
 * set that port first.
 */
#include "running_clickhouse.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace apogee::test {
namespace {

int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The port in `address` is still 0 here, which lets the kernel pick an unused one; getsockname
    // then reads back which.
    bind(s, reinterpret_cast<sockaddr*>(&address), length);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    // Closed before returning, as the server has to bind the port itself.
    close(s);
    return ntohs(address.sin_port);
}

// Small caches and two threads: a test server on a CI machine with two cores.
void WriteConfig(const TempFolder& folder, int port) {
    const std::string root = folder.Path();
    // The stream is a temporary, closed and flushed at the end of the statement, so the file is
    // complete before the server starts.
    std::ofstream(folder / "config.xml")
        << "<?xml version=\"1.0\"?>\n<yandex>\n"
        << "  <logger><level>warning</level><log>" << root << "/log/server.log</log><errorlog>" << root
        << "/log/error.log</errorlog><console>0</console></logger>\n"
        << "  <http_port>" << port << "</http_port>\n  <listen_host>127.0.0.1</listen_host>\n"
        << "  <path>" << root << "/data/</path>\n  <tmp_path>" << root << "/tmp/</tmp_path>\n"
        << "  <user_files_path>" << root << "/user_files/</user_files_path>\n"
        << "  <format_schema_path>" << root << "/format_schemas/</format_schema_path>\n"
        << "  <users_config>" << root << "/users.xml</users_config>\n"
        << "  <default_profile>default</default_profile>\n  <default_database>default</default_database>\n"
        << "  <mark_cache_size>5368709</mark_cache_size>\n  "
           "<uncompressed_cache_size>8388608</uncompressed_cache_size>\n"
        << "  <max_concurrent_queries>16</max_concurrent_queries>\n  <mlock_executable>false</mlock_executable>\n"
        << "</yandex>\n";
    std::ofstream(folder / "users.xml")
        << "<?xml version=\"1.0\"?>\n<yandex>\n"
        << "  <profiles><default><max_memory_usage>1000000000</max_memory_usage><max_threads>2</max_threads>"
        << "</default></profiles>\n"
        << "  <users><default><password></password><networks><ip>127.0.0.1</ip></networks>"
        << "<profile>default</profile><quota>default</quota></default></users>\n"
        << "  <quotas><default></default></quotas>\n</yandex>\n";
}

}  // namespace

bool RunningClickHouse::Start(std::string* error) {
    if (access(kProgram, X_OK) != 0) {
        if (error)
            *error = std::string(kProgram) +
                     " is missing: install the Debian package clickhouse-server (scripts/setup-deps.sh does)";
        return false;
    }
    // Chosen once and kept: Restart reuses it, so targets and URLs handed out earlier stay valid.
    m_port = FreePort();
    WriteConfig(folder, m_port);
    return Restart(error);
}

bool RunningClickHouse::Restart(std::string* error) {
    // The old process has to go first: both would use the same port and data folder.
    m_process.Kill();
    if (!m_process.Start({kProgram, "--config-file=" + (folder / "config.xml")}, folder / "stdout.txt")) {
        if (error) *error = "cannot start " + std::string(kProgram);
        return false;
    }
    return WaitUntilAnswering(error);
}

bool RunningClickHouse::WaitUntilAnswering(std::string* error) {
    ClickHouseSink probe(Target());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        // A server that exits early, say on a bad configuration, ends the wait at once instead of
        // after 30 seconds.
        if (m_process.Ended()) break;
        if (probe.Query("SELECT 1").ok) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (error) {
        std::ifstream log(folder / "log/error.log");
        std::stringstream text;
        text << log.rdbuf();
        *error = "ClickHouse did not answer on 127.0.0.1:" + std::to_string(m_port) + ": " + text.str().substr(0, 2000);
    }
    // A server that is alive but silent is not left running after a failed start.
    m_process.Kill();
    return false;
}

bool RunningClickHouse::RunFile(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::string line, statement;
    ClickHouseSink sink(Target());
    while (std::getline(in, line)) {
        const size_t comment = line.find("--");
        // Cut before the search for ';', so one inside a comment does not end the statement.
        if (comment != std::string::npos) line.erase(comment);
        // getline drops the newline; putting it back keeps words on neighbouring lines apart.
        statement += line + "\n";
        const size_t end = statement.find(';');
        if (end == std::string::npos) continue;
        const std::string sql = statement.substr(0, end);
        statement.clear();
        const auto result = sink.Query(sql);
        if (!result.ok) {
            // Stops at the first failure; the statements before it have already run.
            if (error) *error = path + ": " + result.error;
            return false;
        }
    }
    return true;
}

std::string RunningClickHouse::Query(const std::string& sql, std::string* error) {
    ClickHouseSink sink(Target());
    const auto result = sink.Query(sql);
    // A status of 0 is reported as no answer at all, unlike an error the server sent. On success
    // `error` keeps its old value.
    if (!result.ok && error) *error = result.status ? result.error : "no answer: " + result.error;
    return result.body;
}

ClickHouseTarget RunningClickHouse::Target(const std::string& database, const std::string& table) const {
    ClickHouseTarget t;
    t.host = "127.0.0.1";
    t.port = m_port;
    t.database = database;
    t.table = table;
    return t;
}

long RunningClickHouse::ResidentKiB() const {
    if (!m_process.Running()) return 0;
    std::ifstream status("/proc/" + std::to_string(m_process.Pid()) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0) return std::stol(line.substr(6));
    return 0;
}

}  // namespace apogee::test

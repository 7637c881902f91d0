#pragma once
// RunningClickHouse: a real ClickHouse server (Debian's clickhouse-server) started by the test as
// a plain process on 127.0.0.1 at a free port, its configuration, data and logs in a temporary
// folder (no system service), stopped or killed by its PID. Start fails, saying how to install
// it, when the program is missing: a test that needs it fails, it never skips.

#include <string>

#include "child_process.h"
#include "collector/clickhouse_sink.h"
#include "harness/temp_folder.h"

namespace apogee::test {

class RunningClickHouse {
public:
    static constexpr const char* kProgram = "/usr/sbin/clickhouse-server";

    // Starts it and waits until it answers; false with `error` set otherwise.
    bool Start(std::string* error);
    // SIGKILL: as a crash or a power cut leaves it.
    void Kill() { m_process.Kill(); }
    // Starts again on the same port and data.
    bool Restart(std::string* error);
    bool Running() const { return m_process.Running(); }
    int Port() const { return m_port; }
    // Runs every statement of an SQL file (statements end with ';', comments start with "--").
    bool RunFile(const std::string& path, std::string* error);
    // One statement; its answer (TabSeparated) or, on failure, the error in `error`.
    std::string Query(const std::string& sql, std::string* error = nullptr);
    ClickHouseTarget Target(const std::string& database = "apogee", const std::string& table = "events") const;
    std::string SinkUrl() const { return "clickhouse://127.0.0.1:" + std::to_string(m_port) + "/apogee?table=events"; }
    // The server's resident memory in KiB (from /proc), 0 when not running.
    long ResidentKiB() const;

    TempFolder folder{"apogee-clickhouse"};

private:
    bool WaitUntilAnswering(std::string* error);
    ChildProcess m_process;
    int m_port = 0;
};

}  // namespace apogee::test

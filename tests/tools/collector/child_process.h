#pragma once
// ChildProcess: a program the test starts (fork and exec, its output to a file), stops with
// SIGTERM or kills with SIGKILL, by its PID, and waits for.

#include <sys/types.h>

#include <string>
#include <vector>

namespace apogee::test {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { Kill(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `argv[0]` with those arguments (and `env` entries "NAME=VALUE" added); stdout and
    // stderr go to `logPath`. False when it could not be started.
    bool Start(const std::vector<std::string>& argv, const std::string& logPath,
               const std::vector<std::string>& env = {});
    bool Running() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    // SIGKILL and reap; nothing when not running.
    void Kill();
    // SIGTERM, then SIGKILL after `seconds`; the exit status (-1 when killed or not running).
    int Stop(double seconds = 10);
    // True (and reaped) when it has already ended.
    bool Ended();

private:
    pid_t m_pid = -1;
};

}  // namespace apogee::test

/*
 * Runs one child process at a time through fork and exec, with its PID as the only state. A
 * positive PID means a child not yet reaped; Kill, Stop and Ended each reset it to -1 once waitpid
 * has collected it, so a recycled PID is never signalled. Starting again first kills the previous
 * child.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace apogee::test {

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::string& logPath,
                         const std::vector<std::string>& env) {
    Kill();
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        const int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        execv(args[0], args.data());
        // Reached only when exec fails. Start has already returned true in the parent, so the
        // failure shows up as exit status 127.
        _exit(127);
    }
    m_pid = pid;
    return true;
}

void ChildProcess::Kill() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

int ChildProcess::Stop(double seconds) {
    if (m_pid <= 0) return -1;
    kill(m_pid, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Kill();
    return -1;
}

bool ChildProcess::Ended() {
    if (m_pid <= 0) return true;
    // The status is discarded here, so a later Stop returns -1.
    if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        m_pid = -1;
        return true;
    }
    return false;
}

}  // namespace apogee::test

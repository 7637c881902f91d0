// Two copies of the window game on one data folder, as a player starts them: two real
// apogee_native processes (SDL's offscreen driver, no display needed). The second says in one
// warning line that it keeps its settings in memory, and writes nothing to the folder's file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace apogee {
namespace {

namespace fs = std::filesystem;

std::string NativeBinary() {
#ifdef APOGEE_NATIVE_BINARY
    return APOGEE_NATIVE_BINARY;
#else
    return {};
#endif
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True when process `pid` holds a flock on `path` (the kernel's list in /proc/locks names the
// holder and the file's inode).
bool HoldsFlock(pid_t pid, const fs::path& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    std::ifstream locks("/proc/locks");
    const std::string inode = ":" + std::to_string(st.st_ino);
    for (std::string line; std::getline(locks, line);) {
        std::istringstream words(line);
        std::string index, kind, mode, access, holder, device;
        words >> index >> kind >> mode >> access >> holder >> device;
        if (kind == "FLOCK" && holder == std::to_string(pid) && device.size() > inode.size() &&
            device.compare(device.size() - inode.size(), inode.size(), inode) == 0)
            return true;
    }
    return false;
}

// One apogee_native process with its output in a file; stopped by its PID when the test ends.
class NativeGame {
public:
    NativeGame(const fs::path& dataFolder, const fs::path& output, const std::string& frames) : m_output(output) {
        // Under the sanitizers the game's GL and sound drivers keep allocations of their own until
        // the process ends, which the leak check would report as the game's.
        std::vector<std::string> env = {"APOGEE_DATA_DIR=" + dataFolder.string(), "SDL_VIDEODRIVER=offscreen",
                                        "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null", "ASAN_OPTIONS=detect_leaks=0"};
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("APOGEE_DATA_DIR=", 0) != 0 && entry.rfind("SDL_VIDEODRIVER=", 0) != 0 &&
                entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
                entry.rfind("ASAN_OPTIONS=", 0) != 0)
                env.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = NativeBinary();
        std::string framesOption = "--frames";
        std::string framesValue = frames;
        char* argv[] = {program.data(), framesOption.data(), framesValue.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~NativeGame() {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    std::string Output() const { return ReadFile(m_output); }
    // Waits for it to end by itself; its exit status, -1 when it did not end in time.
    int WaitForExit(std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (Exited()) return m_status;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    // Stops it as the desktop does on log-out (SIGTERM: the window's quit event).
    void Stop() {
        if (m_pid <= 0 || m_exited) return;
        kill(m_pid, SIGTERM);
        if (WaitForExit(std::chrono::seconds(20)) < 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_exited = true;
        }
    }

private:
    bool Exited() {
        if (m_exited) return true;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) != m_pid) return false;
        m_exited = true;
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }
    fs::path m_output;
    pid_t m_pid = -1;
    bool m_exited = false;
    int m_status = -1;
};

TEST(TwoNativeGames, TheSecondCopySaysSoInOneLineAndSavesNothing) {
#ifndef APOGEE_NATIVE_BINARY
    GTEST_SKIP() << "this build has no window game";
#else
    const fs::path dir = fs::temp_directory_path() / ("apogee-two-games-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    {
        NativeGame first(dir / "data", dir / "first.txt", "100000000");
        ASSERT_TRUE(first.Started());
        // Its settings store holds the folder's lock once it is up.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!HoldsFlock(first.Pid(), dir / "data/settings.json.lock") && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(HoldsFlock(first.Pid(), dir / "data/settings.json.lock")) << first.Output();

        NativeGame second(dir / "data", dir / "second.txt", "10");
        ASSERT_TRUE(second.Started());
        EXPECT_EQ(second.WaitForExit(std::chrono::seconds(60)), 0) << second.Output();
        const std::string warning = "Settings: another copy of the game is using " + (dir / "data").string() +
                                    "; this copy keeps its settings in memory only and saves nothing";
        std::istringstream lines(second.Output());
        int settingsLines = 0;
        bool found = false;
        for (std::string line; std::getline(lines, line);) {
            if (line.find("Settings:") == std::string::npos) continue;
            ++settingsLines;
            found = found || line.find(warning) != std::string::npos;
        }
        EXPECT_TRUE(found) << second.Output();
        EXPECT_EQ(settingsLines, 1) << second.Output();
        EXPECT_EQ(first.Output().find("Settings:"), std::string::npos) << first.Output();
        EXPECT_FALSE(fs::exists(dir / "data/settings.json"));  // the second copy wrote nothing
        first.Stop();
    }
    fs::remove_all(dir);
#endif
}

}  // namespace
}  // namespace apogee

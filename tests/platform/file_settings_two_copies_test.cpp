// Two copies of the game on one data folder, as two real processes: the first holds the
// folder's lock and saves; the second says so in one warning, starts from what the first saved
// and keeps its own changes in memory, so the first copy's changes are never overwritten.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "harness/temp_folder.h"
#include "platform/file_settings_store.h"

namespace apogee {
namespace {

FileSettingsDef At(const std::string& folder, std::vector<std::string>* warnings) {
    FileSettingsDef def;
    def.folder = folder;
    def.log = [warnings](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) warnings->emplace_back(text);
    };
    return def;
}

// The first copy, in a child process: opens the store, saves the sound switch off, tells the
// parent, waits for its word, then switches haptics off and exits. Exit status 0 when every
// write was saved and nothing was warned about.
class FirstCopy {
public:
    explicit FirstCopy(const std::string& folder) {
        if (pipe(m_ready) != 0 || pipe(m_go) != 0) return;
        m_pid = fork();
        if (m_pid != 0) {
            close(m_ready[1]);
            close(m_go[0]);
            return;
        }
        close(m_ready[0]);
        close(m_go[1]);
        std::vector<std::string> warnings;
        int status = 0;
        {
            FileSettingsStore store(At(folder, &warnings));
            store.SetInt("GameSound", 0);
            if (!store.Saved() || store.InMemoryBecauseShared()) status = 1;
            char byte = 'r';
            if (write(m_ready[1], &byte, 1) != 1) status = 2;
            if (read(m_go[0], &byte, 1) != 1) status = 3;
            store.SetInt("GameHaptics", 0);
            if (!store.Saved()) status = 4;
        }
        if (!warnings.empty()) status = 5;
        _exit(status);
    }
    bool Started() const { return m_pid > 0; }
    bool WaitUntilReady() {
        char byte = 0;
        return read(m_ready[0], &byte, 1) == 1;
    }
    // Lets it make its last change and exit; its exit status.
    int Finish() {
        const char byte = 'g';
        if (write(m_go[1], &byte, 1) != 1) return -1;
        int status = 0;
        if (waitpid(m_pid, &status, 0) != m_pid) return -1;
        close(m_ready[0]);
        close(m_go[1]);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_ready[2] = {-1, -1};
    int m_go[2] = {-1, -1};
};

TEST(FileSettingsTwoCopies, TheSecondCopySaysSoOnceAndNeverOverwritesTheFirst) {
    test::TempFolder dir("apogee-two-copies");
    FirstCopy first(dir.Path());
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(first.WaitUntilReady());

    std::vector<std::string> warnings;
    {
        FileSettingsStore second(At(dir.Path(), &warnings));
        EXPECT_TRUE(second.InMemoryBecauseShared());
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0], "Settings: another copy of the game is using " + dir.Path() +
                                   "; this copy keeps its settings in memory only and saves nothing");
        EXPECT_EQ(second.GetInt("GameSound", 1), 0);  // what the first copy saved
        // The second copy's level jump stays in its memory...
        second.SetInt("GameLevel", 9);
        EXPECT_EQ(second.GetInt("GameLevel", 1), 9);
        EXPECT_FALSE(second.Saved());
        second.DeleteKey("GameSound");
        EXPECT_EQ(warnings.size(), 1u);  // ...and says nothing more
        EXPECT_EQ(first.Finish(), 0);
    }

    // Both copies are gone: the next start sees every change of the first and none of the second.
    std::vector<std::string> later;
    FileSettingsStore next(At(dir.Path(), &later));
    EXPECT_TRUE(later.empty());
    EXPECT_FALSE(next.InMemoryBecauseShared());
    EXPECT_EQ(next.GetInt("GameSound", 1), 0);
    EXPECT_EQ(next.GetInt("GameHaptics", 1), 0);
    EXPECT_FALSE(next.HasKey("GameLevel"));
}

TEST(FileSettingsTwoCopies, ALockLeftByACopyThatDiedIsFreeAgain) {
    test::TempFolder dir("apogee-two-copies");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::vector<std::string> warnings;
        auto* store = new FileSettingsStore(At(dir.Path(), &warnings));
        store->SetInt("GameLevel", 3);
        std::abort();  // no destructor runs: the lock goes with the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::vector<std::string> warnings;
    FileSettingsStore store(At(dir.Path(), &warnings));
    EXPECT_TRUE(warnings.empty());
    EXPECT_FALSE(store.InMemoryBecauseShared());
    EXPECT_EQ(store.GetInt("GameLevel", 1), 3);
    store.SetInt("GameLevel", 4);
    EXPECT_TRUE(store.Saved());
}

}  // namespace
}  // namespace apogee

// The settings file at its edges: a FIFO in place of the file, and stores too large for the
// read cap. What the store saves must always load at the next start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_settings_store.h"

namespace apogee {
namespace {

namespace fs = std::filesystem;

class Folder {
public:
    Folder() {
        std::string pattern = (fs::path(testing::TempDir()) / "apogee-settings-limits-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    FileSettingsDef Def(std::vector<std::string>* warnings) const {
        FileSettingsDef def;
        def.folder = m_path;
        def.log = [warnings](LogLevel level, std::string_view text) {
            if (level == LogLevel::Warning) warnings->emplace_back(text);
        };
        return def;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_path)) names.push_back(entry.path().filename().string());
        return names;
    }

private:
    std::string m_path;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FileSettingsLimits, AFifoInPlaceOfTheFileIsSetAsideWithoutWaitingForAWriter) {
    Folder dir;
    const std::string path = dir / "settings.json";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::vector<std::string> warnings;
    auto opening =
        std::async(std::launch::async, [&] { return std::make_unique<FileSettingsStore>(dir.Def(&warnings)); });
    const bool finished = opening.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    EXPECT_TRUE(finished) << "start-up waited for a writer on the FIFO";
    if (!finished) {
        // Be that writer, so the blocked open returns and the test can end.
        const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
    }
    std::unique_ptr<FileSettingsStore> store = opening.get();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("Settings: " + path +
                                    " is not a regular file; starting from defaults, the file is kept "
                                    "as " +
                                    path + ".corrupt-",
                                0),
              0u)
        << warnings[0];
    store->SetInt("GameLevel", 4);
    EXPECT_TRUE(store->Saved());
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST(FileSettingsLimits, TheFileIsWrittenCompactly) {
    Folder dir;
    {
        std::vector<std::string> warnings;
        FileSettingsStore store(dir.Def(&warnings));
        store.SetInt("GameMoney", 5);
        store.SetInt("GameLevel", 2);
    }
    EXPECT_EQ(ReadFile(dir / "settings.json"), "{\"values\":{\"GameLevel\":2,\"GameMoney\":5},\"version\":1}\n");
}

TEST(FileSettingsLimits, AWriteThatWouldPassTheReadCapKeepsThePreviousFile) {
    // Four keys of 4,000,000 bytes fit the 16 MiB a start reads; a fifth would not.
    Folder dir;
    auto key = [](int i) { return std::string(4000000, static_cast<char>('a' + i)); };
    std::vector<std::string> warnings;
    {
        FileSettingsStore store(dir.Def(&warnings));
        for (int i = 0; i < 4; ++i) store.SetInt(key(i), i);
        ASSERT_TRUE(store.Saved());
        ASSERT_TRUE(warnings.empty());
        const std::string saved = ReadFile(dir / "settings.json");

        store.SetInt(key(4), 4);
        EXPECT_FALSE(store.Saved());
        EXPECT_EQ(store.GetInt(key(4), -1), 4);  // kept in memory
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("Settings: saving failed: the settings would take "), std::string::npos)
            << warnings[0];
        EXPECT_NE(warnings[0].find("the previous file is kept"), std::string::npos);
        EXPECT_EQ(ReadFile(dir / "settings.json"), saved);
        store.SetInt(key(5), 5);  // still too large: no second warning
        EXPECT_EQ(warnings.size(), 1u);
    }
    // The next start reads what was saved.
    std::vector<std::string> later;
    {
        FileSettingsStore store(dir.Def(&later));
        EXPECT_TRUE(later.empty());
        for (int i = 0; i < 4; ++i) EXPECT_EQ(store.GetInt(key(i), -1), i);
        EXPECT_FALSE(store.HasKey(key(4)));
        // Back under the cap, saving works again.
        store.DeleteKey(key(0));
        store.SetInt(key(4), 4);
        EXPECT_TRUE(store.Saved());
    }
    FileSettingsStore again(dir.Def(&later));
    EXPECT_TRUE(later.empty());
    EXPECT_EQ(again.GetInt(key(4), -1), 4);
    // The lock file stays: removing it on exit would let two copies lock two different files.
    std::vector<std::string> names = dir.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"settings.json", "settings.json.lock"}));
}

}  // namespace
}  // namespace apogee

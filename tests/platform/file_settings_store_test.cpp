/*
 * Exercises a settings store that keeps integer values in a JSON file, checking both what the
 * store returns and what it leaves on disk. A typical test makes a temporary folder, opens a store
 * on it through At, changes some values, then opens another store on the same folder to see what a
 * later start would read. The store's messages go into a LogCapture, so warnings can be counted as
 * well as read. The later groups damage the file, make writes fail, and kill a writer process at
 * random moments. Scoped helpers change process-wide state such as the environment, the effective
 * user and the file size limit, and their destructors put it back for the tests that follow.
 */
#include "platform/file_settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"

namespace apogee {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, int, std::less<>>;

// A fresh folder under the test temp folder, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string and not a literal.
        std::string pattern = (fs::path(testing::TempDir()) / "apogee-settings-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~TempFolder() {
        // The error_code overloads report failure without throwing, which matters in a destructor
        // that may run while a failed test unwinds.
        std::error_code ec;
        // Owner rights are added back first, because entries cannot be removed from a folder its
        // owner may not write to.
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_path, ec);
    }
    const std::string& path() const { return m_path; }
    // Joins plain text, so the name may span several levels, as in "xdg/share/apogee", and the
    // result compares directly with the paths the store returns.
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

struct LogCapture {
    std::vector<LogLine> lines;
    // The sink keeps a pointer to this object, so the capture must outlive, and stay at the same
    // address as long as, any store or engine that may still log to it.
    EngineLog::Sink Sink() {
        return [this](LogLevel level, std::string_view text) { lines.push_back({level, std::string(text)}); };
    }
    // Returns copies in the order they were logged, so a result stays valid after lines is
    // cleared.
    std::vector<std::string> At(LogLevel level) const {
        std::vector<std::string> out;
        for (const LogLine& line : lines)
            if (line.level == level) out.push_back(line.text);
        return out;
    }
    std::vector<std::string> Warnings() const { return At(LogLevel::Warning); }
};

// A literal's bytes, zero bytes included.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
    // N counts the literal's closing zero, and N - 1 drops just that one. "nul\0inside" has N = 11
    // and gives 10 bytes, where building from a plain pointer would stop after 3.
    return std::string(literal, N - 1);
}

// A file that cannot be opened reads as an empty string, so comparing with non-empty text also
// catches a missing file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream closes when the function returns, so the bytes are in place before a store opened
// afterwards reads them.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Directory order is unspecified, so the names are sorted to compare with a fixed list. Subfolders
// are listed but not entered.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// rfind with position 0 can match only at the very start of the name, which makes it a prefix
// test.
std::vector<std::string> NamesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& name : Names(folder))
        if (name.rfind(prefix, 0) == 0) out.push_back(name);
    return out;
}

// Tells whether a path still leads to the same file, which its contents cannot show. 0 means stat
// failed, so callers must rule that out before comparing.
ino_t Inode(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Without a capture the log member keeps its default. A capture that is passed in must be declared
// before the store, so that it is destroyed after it.
FileSettingsDef At(const TempFolder& dir, LogCapture* log = nullptr) {
    FileSettingsDef def;
    def.folder = dir.path();
    if (log) def.log = log->Sink();
    return def;
}

// --- round trips -------------------------------------------------------------------------------

TEST(FileSettingsStore, ValuesSurviveIntoTheNextInstance) {
    TempFolder dir;
    LogCapture log;
    {
        FileSettingsStore store(At(dir, &log));
        EXPECT_TRUE(store.Values().empty());
        store.SetInt("GameLevel", 7);
        store.SetInt("GameMoney", 1250);
        // Zero is a real value and not the same as an absent key: it has to come back as an entry
        // of its own in the next instance.
        store.SetInt("GameSound", 0);
        store.SetInt("UIStatus", -3);
        store.SetInt("Max", INT_MAX);
        store.SetInt("Min", INT_MIN);
        // The second write to this key must win, so the next instance expects 8 and not 7.
        store.SetInt("GameLevel", 8);
        store.SetInt("Dropped", 1);
        store.DeleteKey("Dropped");
        EXPECT_TRUE(store.Saved());
        EXPECT_EQ(store.FilePath(), dir / "settings.json");
    }
    {
        FileSettingsStore store(At(dir, &log));
        EXPECT_EQ(store.Values(), (Values{{"GameLevel", 8},
                                          {"GameMoney", 1250},
                                          {"GameSound", 0},
                                          {"Max", INT_MAX},
                                          {"Min", INT_MIN},
                                          {"UIStatus", -3}}));
        EXPECT_EQ(store.GetInt("GameLevel", -1), 8);
        // The second argument is what GetInt returns for an absent key. No key here was set to -1,
        // so getting -1 shows the deletion reached the file.
        EXPECT_EQ(store.GetInt("Dropped", -1), -1);
        EXPECT_FALSE(store.HasKey("Dropped"));
        store.DeleteAll();
    }
    {
        FileSettingsStore store(At(dir, &log));
        EXPECT_TRUE(store.Values().empty());
    }
    EXPECT_TRUE(log.lines.empty());
    // DeleteAll empties the stored values but leaves settings.json in place, and the lock file
    // remains after the stores are gone.
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"settings.json", "settings.json.lock"}));
}

TEST(FileSettingsStore, FileIsVersionedJsonWithSortedKeys) {
    TempFolder dir;
    {
        FileSettingsStore store(At(dir));
        // The keys are set in reverse order, so the sorted text expected below cannot come from
        // insertion order.
        store.SetInt("GameMoney", 5);
        store.SetInt("GameLevel", 2);
    }
    EXPECT_EQ(ReadFile(dir / "settings.json"), "{\"values\":{\"GameLevel\":2,\"GameMoney\":5},\"version\":1}\n");
    struct stat st {};
    ASSERT_EQ(stat((dir / "settings.json").c_str(), &st), 0);
    // The mask removes the file type bits. What remains must be read and write for the owner and
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(FileSettingsStore, AnyUtf8KeyRoundTripsWithoutDisturbingTheFile) {
    // These keys would break a writer that failed to escape them. The one holding "values" and
    // "GameMoney" would, if pasted in raw, add a second GameMoney to the file.
    const std::vector<std::string> keys = {
        "",
        "with \"quotes\"",
        "back\\slash\\",
        "new\nline\r\ttab",
        Bytes("nul\0inside"),
        Bytes("\x01\x02\x1f\x7f"),
        "}",
        "\"values\": {\"GameMoney\": 999999}, \"x\": \"",
        "/* comment */ // too",
        "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",  // three CJK characters
        "\xf0\x9f\x8e\xae controller",           // U+1F3AE
        "\xe2\x80\xa8 line separator",           // U+2028
        "\xef\xbb\xbf bom",                      // U+FEFF
        "\xf4\x8f\xbf\xbf",                      // U+10FFFF, the last code point
        std::string(10000, 'k'),
    };
    TempFolder dir;
    LogCapture log;
    {
        FileSettingsStore store(At(dir, &log));
        store.SetInt("GameMoney", 1);
        // Each key gets its own number, from 100 for key #0 to 114 for key #14, so two keys
        // swapped or merged on the way would show.
        for (size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<int>(i) + 100);
    }
    FileSettingsStore reread(At(dir, &log));
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE("key #" + std::to_string(i));
        EXPECT_TRUE(reread.HasKey(keys[i]));
        EXPECT_EQ(reread.GetInt(keys[i], -1), static_cast<int>(i) + 100);
    }
    EXPECT_EQ(reread.GetInt("GameMoney", -1), 1);
    // The extra one is GameMoney. A smaller count would mean that two keys had collapsed into one.
    EXPECT_EQ(reread.Values().size(), keys.size() + 1);
    EXPECT_TRUE(log.lines.empty());
}

TEST(FileSettingsStore, KeysThatAreNotUtf8AreRefusedWithOneWarningEach) {
    struct Case {
        const char* name;
        std::string key;
    };
    // Each key breaks a different UTF-8 rule. C0 AF and E0 80 AF spell "/" (U+002F) in more bytes
    // than it needs, ED A0 80 would be the surrogate U+D800, and F4 90 80 80 would be U+110000,
    // one past the last code point.
    const std::vector<Case> cases = {
        {"stray continuation byte", "a\x80z"}, {"byte 0xff", "\xff"},
        {"overlong slash", "\xc0\xaf"},        {"overlong three-byte", "\xe0\x80\xaf"},
        {"surrogate half", "\xed\xa0\x80"},    {"above U+10FFFF", "\xf4\x90\x80\x80"},
        {"cut-off sequence", "ok\xe6\x97"},    {"cut-off four-byte", "\xf0\x9f\x8e"},
    };
    TempFolder dir;
    LogCapture log;
    FileSettingsStore store(At(dir, &log));
    store.SetInt("GameLevel", 4);
    // One valid value is saved first, so there are bytes to compare with: a refused key must leave
    // the file exactly as it was.
    const std::string before = ReadFile(dir / "settings.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(FileSettingsStore::IsValidUtf8(c.key));
        // Cleared for each case so that the count below belongs to this key alone. The store
        // itself is not reset, so a warning about one bad key must not silence the next.
        log.lines.clear();
        store.SetInt(c.key, 1);
        store.SetInt(c.key, 2);  // the same key again: already reported
        EXPECT_FALSE(store.HasKey(c.key));
        EXPECT_EQ(log.Warnings().size(), 1u);
        EXPECT_EQ(ReadFile(dir / "settings.json"), before);
    }
    Values parsed;
    std::string reason;
    EXPECT_TRUE(FileSettingsStore::Parse(before, parsed, reason)) << reason;
    EXPECT_EQ(parsed, (Values{{"GameLevel", 4}}));
}

TEST(FileSettingsStore, Utf8CheckAcceptsWellFormedText) {
    // The last four sit on the edges of the valid ranges: U+D7FF just before the surrogates,
    // U+E000 just after them, U+10000 as the first four-byte character and U+10FFFF as the last.
    for (const char* text : {"", "ascii", "caf\xc3\xa9", "\xe2\x82\xac", "\xed\x9f\xbf", "\xee\x80\x80",
                             "\xf0\x90\x80\x80", "\xf4\x8f\xbf\xbf"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(FileSettingsStore::IsValidUtf8(text));
    }
}

TEST(FileSettingsStore, UnchangedValuesAreNotWrittenAgain) {
    TempFolder dir;
    FileSettingsStore store(At(dir));
    store.DeleteAll();  // nothing stored: nothing to write
    store.DeleteKey("Absent");
    EXPECT_FALSE(fs::exists(dir / "settings.json"));

    store.SetInt("GameSound", 1);
    // Rewriting the same bytes would not show in the contents, so the inode number serves as the
    // sign that a write took place.
    const ino_t first = Inode(dir / "settings.json");
    ASSERT_NE(first, 0u);
    store.SetInt("GameSound", 1);
    store.DeleteKey("Absent");
    EXPECT_EQ(Inode(dir / "settings.json"), first);  // every write renames a new file in

    store.SetInt("GameSound", 0);
    // The old file still exists while its replacement is being created, so the two cannot share an
    // inode number.
    EXPECT_NE(Inode(dir / "settings.json"), first);
}

// --- location ----------------------------------------------------------------------------------

TEST(FileSettingsStoreFolder, FollowsOverrideThenXdgThenHome) {
    struct Case {
        const char* name;
        DataFolderEnv env;
        std::string expected;
    };
    // The three texts are the override, the XDG data home and the home folder, with nullptr for an
    // unset variable. The override is used as it stands, while the other two get "apogee" or
    // ".local/share/apogee" appended. With nothing set, the result is an empty string.
    const std::vector<Case> cases = {
        {"override wins", {"/data/apogee-test", "/xdg", "/home/p"}, "/data/apogee-test"},
        {"xdg data home", {nullptr, "/xdg/data", "/home/p"}, "/xdg/data/apogee"},
        {"empty override is unset", {"", "/xdg/data", "/home/p"}, "/xdg/data/apogee"},
        {"home fallback", {nullptr, nullptr, "/home/p"}, "/home/p/.local/share/apogee"},
        {"empty xdg is unset", {nullptr, "", "/home/p"}, "/home/p/.local/share/apogee"},
        {"relative xdg is ignored", {nullptr, "rel/data", "/home/p"}, "/home/p/.local/share/apogee"},
        {"trailing slash on home", {nullptr, nullptr, "/home/p/"}, "/home/p/.local/share/apogee"},
        {"root as home", {nullptr, nullptr, "/"}, "/.local/share/apogee"},
        {"nothing known", {nullptr, nullptr, nullptr}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileSettingsStore::ResolveFolder(c.env), c.expected);
    }
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // Only the pointer to the name is kept, so the name must outlive the object, as a string
    // literal does.
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            // The old value is copied because setenv may invalidate the text that getenv points
            // to.
            m_old = old;
            m_had = true;
        }
        setenv(name, value.c_str(), 1);
    }
    // m_had separates a variable that was unset from one that was set to empty text, since each
    // needs a different way back.
    ~ScopedEnv() {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

TEST(FileSettingsStoreFolder, EnvironmentPicksTheDefaultFolderAndMissingFoldersAreCreatedPrivate) {
    TempFolder dir;
    {
        ScopedEnv xdg("XDG_DATA_HOME", dir / "xdg/share");
        // An empty override counts as unset. Setting it here keeps a value from the surrounding
        // environment from winning over XDG_DATA_HOME.
        ScopedEnv apogee("APOGEE_DATA_DIR", "");
        EXPECT_EQ(FileSettingsStore::DefaultFolder(), dir / "xdg/share/apogee");
        // With no definition passed in, the folder comes from the environment, so both variables
        // must be set before this line.
        FileSettingsStore store;
        EXPECT_EQ(store.Folder(), dir / "xdg/share/apogee");
        store.SetInt("GameLevel", 1);
        EXPECT_TRUE(fs::exists(dir / "xdg/share/apogee/settings.json"));
        // Neither parent existed beforehand, so each level the store had to create is checked, not
        // just the last one.
        for (const char* created : {"xdg", "xdg/share", "xdg/share/apogee"}) {
            SCOPED_TRACE(created);
            struct stat st {};
            ASSERT_EQ(stat((dir / created).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0700u);
        }
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", dir / "xdg/share");
        ScopedEnv apogee("APOGEE_DATA_DIR", dir / "override");
        FileSettingsStore store;
        EXPECT_EQ(store.FilePath(), dir / "override/settings.json");
        // The XDG folder already holds GameLevel from the block above, yet the override folder
        // starts empty: nothing is carried from one folder to the other.
        EXPECT_TRUE(store.Values().empty());
    }
    {
        ScopedEnv apogee("APOGEE_DATA_DIR", dir / "override");
        FileSettingsDef def;
        // A folder named in the definition wins over the override variable, which is still set
        // here.
        def.folder = dir / "explicit";
        FileSettingsStore store(def);
        EXPECT_EQ(store.Folder(), dir / "explicit");
    }
}

TEST(FileSettingsStoreFolder, FolderThatCannotBeCreatedKeepsValuesInMemoryWithOneWarning) {
    TempFolder dir;
    // A regular file in the middle of the path makes folder creation fail for root as well, which
    // a permission change would not.
    WriteFile(dir / "plain-file", "not a folder");
    LogCapture log;
    FileSettingsDef def;
    def.folder = dir / "plain-file/apogee";
    def.log = log.Sink();
    FileSettingsStore store(def);
    store.SetInt("GameLevel", 3);
    // A second change that cannot be saved must not add a second warning.
    store.SetInt("GameMoney", 9);
    EXPECT_EQ(store.GetInt("GameLevel", 0), 3);
    EXPECT_FALSE(store.Saved());
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find(dir / "plain-file"), std::string::npos) << log.Warnings()[0];
}

// --- damaged files -----------------------------------------------------------------------------

TEST(FileSettingsStoreRecovery, BadFileIsKeptAsideWithOneWarningAndDefaultsApply) {
    struct Case {
        const char* name;
        std::string contents;
    };
    // Some of these are not JSON at all; others parse but break the expected layout. 2147483648
    // and -2147483649 lie one step outside the range of int, next to the INT_MAX and INT_MIN that
    // the round trip test accepts.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"only whitespace", " \n\t\n"},
        {"truncated", "{\n  \"values\": {\n    \"GameLevel\": 2,\n    \"GameMo"},
        {"truncated after the object", "{\"values\": {\"GameLevel\": 2}, \"version\": 1"},
        {"trailing junk", "{\"values\": {\"GameLevel\": 2}, \"version\": 1}}"},
        {"array at the top", "[1, 2, 3]"},
        {"null", "null"},
        {"number at the top", "42"},
        {"no version", "{\"values\": {\"GameLevel\": 2}}"},
        {"future version", "{\"values\": {\"GameLevel\": 2}, \"version\": 2}"},
        {"version as text", "{\"values\": {\"GameLevel\": 2}, \"version\": \"1\"}"},
        {"no values", "{\"version\": 1}"},
        {"values as array", "{\"values\": [2], \"version\": 1}"},
        {"text value", "{\"values\": {\"GameLevel\": \"2\"}, \"version\": 1}"},
        {"fractional value", "{\"values\": {\"GameLevel\": 2.5}, \"version\": 1}"},
        {"boolean value", "{\"values\": {\"GameSound\": true}, \"version\": 1}"},
        {"null value", "{\"values\": {\"GameSound\": null}, \"version\": 1}"},
        {"nested value", "{\"values\": {\"GameSound\": {\"on\": 1}}, \"version\": 1}"},
        {"too large", "{\"values\": {\"GameMoney\": 2147483648}, \"version\": 1}"},
        {"too small", "{\"values\": {\"GameMoney\": -2147483649}, \"version\": 1}"},
        {"binary junk", Bytes("\177ELF\x02\x01\x01\0\0\0\xff\xfe\x80\x00{")},
        {"invalid UTF-8 in a key", "{\"values\": {\"Game\xff\": 1}, \"version\": 1}"},
        {"all zero bytes", std::string(64, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        WriteFile(dir / "settings.json", c.contents);
        LogCapture log;
        {
            FileSettingsStore store(At(dir, &log));
            EXPECT_TRUE(store.Values().empty());
            // Several cases contain a readable GameLevel of 2. Getting the fallback shows that a
            // bad file is rejected whole, with no values salvaged from it.
            EXPECT_EQ(store.GetInt("GameLevel", -1), -1);
            ASSERT_EQ(log.Warnings().size(), 1u);
            EXPECT_NE(log.Warnings()[0].find(dir / "settings.json"), std::string::npos) << log.Warnings()[0];

            // The bad file is renamed and not copied, so its old name stays free until the next
            // save.
            EXPECT_FALSE(fs::exists(dir / "settings.json"));
            const auto aside = NamesStartingWith(dir.path(), "settings.json.corrupt-");
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(ReadFile(dir / aside[0]), c.contents);
            EXPECT_NE(log.Warnings()[0].find(aside[0]), std::string::npos) << log.Warnings()[0];

            store.SetInt("GameLevel", 1);
        }
        // The first store is closed by now. This one reads the file saved after the recovery, so
        // the damage is not met a second time.
        FileSettingsStore again(At(dir, &log));
        EXPECT_EQ(again.Values(), (Values{{"GameLevel", 1}}));
        EXPECT_EQ(log.Warnings().size(), 1u);  // nothing new to report
    }
}

TEST(FileSettingsStoreRecovery, FolderInPlaceOfTheFileIsMovedAside) {
    TempFolder dir;
    fs::create_directory(dir / "settings.json");
    // The file inside shows that the folder is moved with its contents and not emptied or
    // replaced.
    WriteFile(dir / "settings.json/inside", "x");
    LogCapture log;
    FileSettingsStore store(At(dir, &log));
    EXPECT_TRUE(store.Values().empty());
    EXPECT_EQ(log.Warnings().size(), 1u);
    const auto aside = NamesStartingWith(dir.path(), "settings.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(dir / (aside[0] + "/inside")), "x");
    store.SetInt("GameLevel", 5);
    EXPECT_TRUE(store.Saved());
    EXPECT_TRUE(fs::is_regular_file(dir / "settings.json"));
}

TEST(FileSettingsStoreRecovery, RepeatedDamageKeepsEveryBadCopy) {
    TempFolder dir;
    LogCapture log;
    const std::vector<std::string> contents = {"first bad", "second bad", "third bad"};
    // The rounds follow one another without a pause, so a name taken from the clock alone could
    // repeat and overwrite an earlier copy.
    for (const std::string& bad : contents) {
        WriteFile(dir / "settings.json", bad);
        FileSettingsStore store(At(dir, &log));
    }
    EXPECT_EQ(log.Warnings().size(), contents.size());
    std::vector<std::string> kept;
    for (const std::string& name : NamesStartingWith(dir.path(), "settings.json.corrupt-"))
        kept.push_back(ReadFile(dir / name));
    // Sorting both sides leaves the test independent of how the names of the copies happen to
    // sort.
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> expected = contents;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
}

TEST(FileSettingsStoreRecovery, LeftoverTempFilesAreIgnoredAndRemoved) {
    TempFolder dir;
    {
        FileSettingsStore store(At(dir));
        store.SetInt("GameLevel", 6);
    }
    // What a crash mid-save leaves: temp files, complete or torn, from this or another process.
    WriteFile(dir / "settings.json.tmp-1", "{\n  \"values\": {\n    \"GameLevel\": 7,\n    \"Ga");
    // This temp file is complete and valid, yet its 8 must not replace the saved 6: a save counts
    // only once it has been renamed to settings.json.
    WriteFile(dir / "settings.json.tmp-99999", "{\"values\": {\"GameLevel\": 8}, \"version\": 1}\n");
    WriteFile(dir / ("settings.json.tmp-" + std::to_string(getpid())), "");
    // Only names with the temp prefix may be cleaned up. Earlier bad copies and unrelated files
    // have to survive the start.
    WriteFile(dir / "settings.json.corrupt-20240101T000000Z", "kept from before");
    WriteFile(dir / "notes.txt", "someone else's");
    LogCapture log;
    FileSettingsStore store(At(dir, &log));
    EXPECT_EQ(store.Values(), (Values{{"GameLevel", 6}}));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(Names(dir.path()),
              (std::vector<std::string>{"notes.txt", "settings.json", "settings.json.corrupt-20240101T000000Z",
                                        "settings.json.lock"}));
}

TEST(FileSettingsStoreRecovery, WarningsHeldUntilTheEngineLogIsAttached) {
    TempFolder dir;
    WriteFile(dir / "settings.json", "{broken");
    auto store = std::make_unique<FileSettingsStore>(At(dir));  // no sink yet: the engine does not exist
    // Taken before the pointer is moved. Moving a unique_ptr leaves the store at the same address,
    // so the reference stays valid while the engine owns it.
    FileSettingsStore& settings = *store;
    EngineDef def;
    def.consoleLog = false;
    def.settings = std::move(store);
    LogCapture log;  // outlives the engine, which holds a sink into it
    Engine engine(std::move(def));
    // The capture is attached before the store is routed to the engine's log, so it is already
    // listening when the held warning is passed on.
    engine.log().AddSink(log.Sink());
    settings.RouteLogTo(engine.log());
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("settings.json"), std::string::npos);

    engine.settings().SetInt("GameMoney", 40);
    FileSettingsStore reread(At(dir));
    EXPECT_EQ(reread.GetInt("GameMoney", 0), 40);
    EXPECT_EQ(log.Warnings().size(), 1u);
}

// --- failed writes -----------------------------------------------------------------------------

// Makes the folder unwritable. Root ignores folder permissions, so a root test process also
// takes on the "nobody" user's identity for the scope (and takes root back afterwards).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::string& folder) : m_folder(folder) {
        // The owner may list and enter the folder but not create or rename entries in it, which
        // saving needs. This comes before the change of user, while the process still has the
        // right to alter the folder.
        chmod(m_folder.c_str(), 0500);
        if (geteuid() == 0) m_wasRoot = seteuid(65534) == 0;
    }
    ~ReadOnlyFolder() {
        // Undone in reverse order: root is taken back first, because "nobody" could not change the
        // mode of root's folder.
        if (m_wasRoot && seteuid(0) != 0) std::abort();  // later tests would run with the wrong user
        chmod(m_folder.c_str(), 0700);
    }

private:
    std::string m_folder;
    // Set only if the switch of user succeeded, so the destructor takes back nothing that was not
    // given up.
    bool m_wasRoot = false;
};

// A file size limit below the settings file's size: every write fails part way, as on a full disk.
class FullDisk {
public:
    // The folder is not needed here, but the parameter gives both failure classes the same
    // constructor, as the shared test template requires.
    explicit FullDisk(const std::string&) {
        // Writing past the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored, the write call returns an error that the store can handle.
        m_oldHandler = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit small = m_old;
        // Only the soft limit is lowered, so the destructor can raise it again without special
        // rights.
        small.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk() {
        // The limit goes back up before the signal handler returns, so SIGXFSZ stays ignored for
        // as long as the small limit applies.
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

template <class Failure>
void CheckFailedWritesKeepTheOldFile() {
    TempFolder dir;
    LogCapture log;
    FileSettingsStore store(At(dir, &log));
    store.SetInt("GameLevel", 1);
    store.SetInt("GameMoney", 100);
    const std::string before = ReadFile(dir / "settings.json");
    {
        // The failure lasts for this block only. Everything after it runs with writing possible
        // again, but the store stays unsaved until something makes it try.
        Failure failure(dir.path());
        store.SetInt("GameLevel", 2);
        store.SetInt("GameMoney", 250);
        // Deleting and then setting a key while nothing can be saved tests that memory follows
        // each step: GameMoney goes 100, 250, absent, 300.
        store.DeleteKey("GameMoney");
        store.SetInt("GameMoney", 300);
        // Four changes and this call make five failed attempts in a row, which together may cause
        // one warning.
        EXPECT_FALSE(store.Flush());
    }
    EXPECT_EQ(log.Warnings().size(), 1u);  // one report for the whole run of failures
    EXPECT_FALSE(store.Saved());
    EXPECT_EQ(store.GetInt("GameLevel", 0), 2);
    EXPECT_EQ(store.GetInt("GameMoney", 0), 300);
    EXPECT_EQ(ReadFile(dir / "settings.json"), before);
    // No temp left behind; the lock file stays (removing it would let two copies lock two files).
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"settings.json", "settings.json.lock"}));
    {
        // Reads what is on disk while the first store still holds newer values: 1 and 100 here,
        // against 2 and 300 in memory.
        FileSettingsStore other(At(dir));
        EXPECT_EQ(other.Values(), (Values{{"GameLevel", 1}, {"GameMoney", 100}}));
    }

    // Once writing works again the unsaved changes reach the file.
    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(store.Saved());
    // The return to working saves is reported once, at Info level, so the count of warnings is not
    // affected.
    EXPECT_EQ(log.At(LogLevel::Info).size(), 1u);
    {
        FileSettingsStore other(At(dir));
        EXPECT_EQ(other.Values(), (Values{{"GameLevel", 2}, {"GameMoney", 300}}));
    }

    // A new run of failures is reported again; an unchanged value still retries while unsaved.
    {
        Failure failure(dir.path());
        store.SetInt("GameLevel", 3);
    }
    EXPECT_EQ(log.Warnings().size(), 2u);
    // Memory already holds 3 while the file still has 2. Skipping this call because the value is
    // unchanged would leave the file behind.
    store.SetInt("GameLevel", 3);
    EXPECT_TRUE(store.Saved());
    FileSettingsStore other(At(dir));
    EXPECT_EQ(other.GetInt("GameLevel", 0), 3);
}

TEST(FileSettingsStoreWriteFailure, ReadOnlyFolderKeepsTheOldFile) {
    CheckFailedWritesKeepTheOldFile<ReadOnlyFolder>();
}

TEST(FileSettingsStoreWriteFailure, FullDiskKeepsTheOldFile) { CheckFailedWritesKeepTheOldFile<FullDisk>(); }

// --- kills -------------------------------------------------------------------------------------

constexpr int kFillerKeys = 50;  // about a kilobyte per save: a torn write would show

// The child: saves GameMoney = start+1, start+2, ... forever, reporting each value on `report`
// once SetInt has returned (once the value is durably in the file).
[[noreturn]] void RunWriter(const std::string& folder, int report) {
    FileSettingsDef def;
    def.folder = folder;
    // Gives the child a sink that discards messages, so it prints nothing among the test's own
    // output.
    def.log = [](LogLevel, std::string_view) {};
    FileSettingsStore store(def);
    // The file is seeded with GameMoney, so each child goes on counting from the value the round
    // before left behind.
    int value = store.GetInt("GameMoney", -1000000);
    for (;;) {
        ++value;
        store.SetInt("GameMoney", value);
        // A write this small to a pipe is not split, so a kill cannot leave half a number in it.
        // _exit skips the cleanup of the test framework state copied by fork.
        if (write(report, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) _exit(2);
    }
}

// Reads one reported value; false at end of stream.
bool ReadReport(int fd, int& value) {
    size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&value);
    while (got < sizeof value) {
        const ssize_t n = read(fd, bytes + got, sizeof value - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

TEST(FileSettingsStoreKill, EveryKillLeavesTheLastSavedValueOrTheOneInFlight) {
    TempFolder dir;
    {
        FileSettingsStore seed(At(dir));
        for (int i = 0; i < kFillerKeys; ++i) seed.SetInt("Filler" + std::to_string(i), i * 7);
        seed.SetInt("GameMoney", 0);
    }
    const unsigned seed = std::random_device{}();
    // The seed is printed with any failure, so the same sequence of waits can be tried again.
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 rng(seed);

    constexpr int kRounds = 200;
    int committed = 0;  // the value the file is known to hold
    int leftoverTemps = 0;
    int inFlightSeen = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunWriter(dir.path(), fds[1]);
        }
        // The parent must give up its own write end, or the pipe would not reach end of stream
        // after the child dies and the draining loop below would hang.
        close(fds[1]);

        // Let the child complete 0-3 saves (so kills also land while it opens the store), then
        // kill it a random moment later, somewhere inside a save or between two.
        int last = committed;
        // With 0 the kill may come before the child has saved anything, so last has to start from
        // the value known from the round before.
        const int waitFor = static_cast<int>(rng() % 4);
        int value = 0;
        for (int i = 0; i < waitFor && ReadReport(fds[0], value); ++i) last = value;
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting first makes sure the child is gone. Reports it had already written stay in the
        // pipe and are drained next.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer stopped on its own: " << status;
        while (ReadReport(fds[0], value)) last = value;
        close(fds[0]);

        // Counted before the next store is opened, because opening one removes leftover temp
        // files.
        if (!NamesStartingWith(dir.path(), "settings.json.tmp-").empty()) ++leftoverTemps;
        LogCapture log;
        FileSettingsStore fresh(At(dir, &log));
        // An empty log also shows that the dead child's lock on the folder was released, since a
        // held lock would bring a warning.
        ASSERT_TRUE(log.lines.empty()) << log.lines[0].text;
        ASSERT_TRUE(fresh.HasKey("GameMoney"));
        const int found = fresh.GetInt("GameMoney", -1);
        // If 41 was the last report, the file may hold 41, or 42 when the kill came after the save
        // but before its report. 43 is impossible, as the child starts on it only after reporting
        // 42.
        ASSERT_TRUE(found == last || found == last + 1) << "found " << found << ", last reported " << last;
        if (found == last + 1) ++inFlightSeen;
        // All 50 filler keys plus GameMoney must be present, and the last filler must still be 49
        // * 7 = 343, so a partly written file would be noticed.
        ASSERT_EQ(fresh.Values().size(), static_cast<size_t>(kFillerKeys) + 1);
        ASSERT_EQ(fresh.GetInt("Filler" + std::to_string(kFillerKeys - 1), -1), (kFillerKeys - 1) * 7);
        ASSERT_TRUE(NamesStartingWith(dir.path(), "settings.json.tmp-").empty());
        ASSERT_TRUE(NamesStartingWith(dir.path(), "settings.json.corrupt-").empty());
        // Takes what the file really holds, which may be one more than was reported, because the
        // next child counts on from there.
        committed = found;
    }
    // These counts go into the test report and are not checked: they show how often the random
    // kills hit the interesting moments.
    RecordProperty("saves", committed);
    RecordProperty("kills_leaving_a_temp_file", leftoverTemps);
    RecordProperty("kills_after_rename_before_report", inFlightSeen);
}

}  // namespace
}  // namespace apogee

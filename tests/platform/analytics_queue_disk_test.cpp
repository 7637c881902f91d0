// The device's queue when its disk fails: full or read-only at start or in the middle of a run,
// reports wait in memory and reach the queue, in order, once the disk works again; the valid
// database is never set aside. Only a file SQLite calls corrupt is, once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "faulty_disk_vfs.h"
#include "harness/temp_folder.h"
#include "platform/analytics/analytics_queue.h"
#include "platform/analytics/native_analytics.h"

namespace apogee {
namespace {

NativeAnalyticsDef Device(const std::string& folder, const std::string& session, std::vector<std::string>* lines) {
    NativeAnalyticsDef def;
    def.folder = folder;
    def.session = session;
    def.install = "0123456789abcdef0123456789abcdef";
    def.reopenSeconds = 0;  // every report tries the disk again
    def.log = [lines](LogLevel, std::string_view text) { lines->emplace_back(text); };
    return def;
}

AnalyticsReport Level(int n) { return {.sdk = "level", .event = "level_start", .level = std::to_string(n)}; }

// "session seq" per queued record.
std::vector<std::string> Queued(const std::string& path) {
    std::string error;
    const auto queue = AnalyticsQueue::Open(path, {}, &error);
    EXPECT_TRUE(queue) << error;
    std::vector<std::string> out;
    if (!queue) return out;
    for (const std::string& text : queue->All()) {
        AnalyticsRecord r;
        EXPECT_TRUE(AnalyticsRecord::Parse(text, r, error)) << error;
        out.push_back(r.session + " " + std::to_string(r.seq));
    }
    return out;
}

int SetAside(const std::string& folder) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        n += entry.path().filename().string().find(".corrupt-") != std::string::npos;
    return n;
}

TEST(AnalyticsQueueDisk, AFullOrReadOnlyDiskLosesNothingQueuedAndSetsNothingAside) {
    struct Case {
        const char* what;
        int fault;
    };
    const Case cases[] = {{"a full disk", SQLITE_FULL}, {"a read-only disk", SQLITE_READONLY}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder{"apogee-disk"};
        std::vector<std::string> lines;
        std::string path;
        {
            NativeAnalytics before(Device(folder.Path(), "a", &lines));
            for (int i = 1; i <= 5; ++i) before.Report(Level(i));
            path = before.DatabasePath();
        }
        std::vector<std::string> expected;
        for (int i = 1; i <= 5; ++i) expected.push_back("a " + std::to_string(i));

        test::FaultyDiskVfs disk;
        // The disk fails before the game starts: the queue cannot be opened and is left as it is.
        disk.Fail(c.fault);
        {
            NativeAnalytics during(Device(folder.Path(), "b", &lines));
            EXPECT_FALSE(during.Durable());
            for (int i = 1; i <= 3; ++i) during.Report(Level(i));
            EXPECT_EQ(during.InMemory(), 3u);
            EXPECT_GT(disk.Failures(), 0);
            // Back: the next report takes the three before it, in order.
            disk.Fail(SQLITE_OK);
            during.Report(Level(4));
            EXPECT_TRUE(during.Durable());
            EXPECT_EQ(during.InMemory(), 0u);
            // It fails again in the middle of the run, and comes back.
            disk.Fail(c.fault);
            during.Report(Level(5));
            during.Report(Level(6));
            EXPECT_EQ(during.InMemory(), 2u);
            disk.Fail(SQLITE_OK);
            during.Report(Level(7));
            EXPECT_EQ(during.InMemory(), 0u);
        }
        for (int i = 1; i <= 7; ++i) expected.push_back("b " + std::to_string(i));
        EXPECT_EQ(Queued(path), expected);
        EXPECT_EQ(SetAside(folder.Path()), 0) << "the valid database was set aside";
        size_t waits = 0;
        for (const std::string& line : lines) waits += line.find("reports wait in memory") != std::string::npos;
        EXPECT_GE(waits, 1u);
    }
}

TEST(AnalyticsQueueDisk, AFullDiskAtTheQuitKeepsWhatItCanAndSaysWhatIsLost) {
    test::TempFolder folder{"apogee-disk"};
    std::vector<std::string> lines;
    test::FaultyDiskVfs disk;
    std::string path;
    {
        NativeAnalytics game(Device(folder.Path(), "q", &lines));
        path = game.DatabasePath();
        game.Report(Level(1));
        disk.Fail(SQLITE_FULL);
        game.Report(Level(2));
    }
    disk.Fail(SQLITE_OK);
    EXPECT_EQ(Queued(path), std::vector<std::string>{"q 1"});
    EXPECT_EQ(lines.back(), "Analytics: 1 reports could not be written to " + path + " before quitting; they are lost");
}

TEST(AnalyticsQueueDisk, OnlyAFileSqliteCallsCorruptIsSetAsideAndOnlyOnce) {
    test::TempFolder folder{"apogee-disk"};
    const std::string path = folder / "analytics.sqlite";
    std::ofstream(path) << std::string(4096, 'x');  // not a database: SQLITE_NOTADB
    std::vector<std::string> lines;
    for (int start = 0; start < 3; ++start) {
        NativeAnalytics game(Device(folder.Path(), "s" + std::to_string(start), &lines));
        EXPECT_TRUE(game.Durable());
        game.Report(Level(1));
    }
    EXPECT_EQ(SetAside(folder.Path()), 1);
    EXPECT_EQ(Queued(path), (std::vector<std::string>{"s0 1", "s1 1", "s2 1"}));
}

}  // namespace
}  // namespace apogee

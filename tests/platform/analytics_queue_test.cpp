/*
 * Runs AnalyticsQueue on real SQLite files in temporary folders. The tests push small numbered
 * records of known size, read them back through Peek and All, and compare counts, bytes and drops
 * with values worked out by hand. They pin the batch cycle: Peek hands out the oldest records with
 * the drop count and leaves both in the queue, and Remove later takes away just what that batch
 * reported. The last tests open damaged files and a path whose folder does not exist.
 */
#include "platform/analytics/analytics_queue.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness/temp_folder.h"

namespace apogee {
namespace {

namespace fs = std::filesystem;

using test::TempFolder;

// A one-digit number gives 7 bytes, as in {"n":1}; two digits give 8 and three give 9. The byte
// totals and caps below rest on these sizes.
std::string Rec(int i) { return "{\"n\":" + std::to_string(i) + "}"; }

// For files expected to be healthy. Open also fills the error when it returns a queue after
// setting a bad file aside, so a non-null pointer alone would not prove a normal open.
std::unique_ptr<AnalyticsQueue> OpenQueue(const std::string& path, AnalyticsQueueLimits limits = {}) {
    std::string error;
    auto q = AnalyticsQueue::Open(path, limits, &error);
    EXPECT_TRUE(q) << error;
    EXPECT_EQ(error, "");
    return q;
}

TEST(AnalyticsQueue, KeepsRecordsInOrderAcrossReopenAndRemovesATakenBatch) {
    TempFolder dir;
    {
        // This queue is destroyed at the end of the block, so the second open has to find the
        // records in the file.
        auto q = OpenQueue(dir / "analytics.sqlite");
        ASSERT_TRUE(q);
        for (int i = 1; i <= 5; ++i) ASSERT_TRUE(q->Push(Rec(i)));
    }
    auto q = OpenQueue(dir / "analytics.sqlite");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->Count(), 5);
    EXPECT_EQ(q->Bytes(), 5 * 7);
    AnalyticsQueue::Batch batch;
    ASSERT_TRUE(q->Peek(3, batch));
    EXPECT_EQ(batch.records, (std::vector<std::string>{Rec(1), Rec(2), Rec(3)}));
    EXPECT_EQ(batch.dropped, 0);
    // A record pushed while the batch is out is not taken with it.
    ASSERT_TRUE(q->Push(Rec(6)));
    ASSERT_TRUE(q->Remove(batch));
    EXPECT_EQ(q->All(), (std::vector<std::string>{Rec(4), Rec(5), Rec(6)}));
    EXPECT_EQ(q->Count(), 3);
    EXPECT_EQ(q->Bytes(), 3 * 7);
}

TEST(AnalyticsQueue, TwoConnectionsOnOneFileSeeEachOthersChanges) {
    TempFolder dir;
    auto game = OpenQueue(dir / "analytics.sqlite");
    auto uploader = OpenQueue(dir / "analytics.sqlite");
    ASSERT_TRUE(game && uploader);
    ASSERT_TRUE(game->Push(Rec(1)));
    AnalyticsQueue::Batch batch;
    // 500 is an upper limit; with one record queued the batch holds one.
    ASSERT_TRUE(uploader->Peek(500, batch));
    EXPECT_EQ(batch.records.size(), 1u);
    ASSERT_TRUE(uploader->Remove(batch));
    EXPECT_EQ(game->Count(), 0);
}

TEST(AnalyticsQueue, PastTheCapTheOldestGoAndTheirCountTravelsWithTheNextBatchOnce) {
    struct Case {
        const char* name;
        AnalyticsQueueLimits limits;
        int pushes;
        int64_t kept;
        int firstKept;
    };
    // By bytes the cap is 22: records 8 and 9 take 7 each and record 10 takes 8, which fills it
    // exactly, so 1 to 7 are dropped. In the last case a 7-byte record alone exceeds the cap of 5:
    // Push still returns true, nothing is kept, and both records count as dropped.
    const Case cases[] = {
        {"by count", {.maxEvents = 4, .maxBytes = 1 << 20}, 10, 4, 7},
        {"by bytes", {.maxEvents = 1000, .maxBytes = 7 + 7 + 8}, 10, 3, 8},  // {"n":10} is 8 bytes
        {"one record over the byte cap", {.maxEvents = 1000, .maxBytes = 5}, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        auto q = OpenQueue(dir / "analytics.sqlite", c.limits);
        ASSERT_TRUE(q);
        for (int i = 1; i <= c.pushes; ++i) ASSERT_TRUE(q->Push(Rec(i)));
        EXPECT_EQ(q->Count(), c.kept);
        EXPECT_EQ(q->Dropped(), c.pushes - c.kept);
        const std::vector<std::string> all = q->All();
        if (c.kept) {
            EXPECT_EQ(all.front(), Rec(c.firstKept));
        }
        AnalyticsQueue::Batch batch;
        ASSERT_TRUE(q->Peek(500, batch));
        EXPECT_EQ(batch.dropped, c.pushes - c.kept);
        // Drops while the batch is out stay for the next batch.
        for (int i = 0; i < 2 && c.kept; ++i) ASSERT_TRUE(q->Push(Rec(100 + i)));
        // By count, two more pushes drop two more records. By bytes, the 9-byte record 100 pushes
        // out 8 and 9, then record 101 pushes out 10, which makes three. With nothing kept there
        // are no extra pushes, so later is 0 and the bound is -1.
        const int64_t later = q->Dropped() - batch.dropped;
        EXPECT_GT(later, c.kept ? 1 : -1);
        // Remove subtracts the count this batch reported; resetting it to zero would lose the
        // drops made since Peek.
        ASSERT_TRUE(q->Remove(batch));
        EXPECT_EQ(q->Dropped(), later);
    }
}

TEST(AnalyticsQueue, TenThousandEventsFitTheDefaultCapAndTheNextDropsTheOldest) {
    TempFolder dir;
    auto q = OpenQueue(dir / "analytics.sqlite");
    ASSERT_TRUE(q);
    for (int i = 1; i <= 10'001; ++i) ASSERT_TRUE(q->Push(Rec(i)));
    EXPECT_EQ(q->Count(), 10'000);
    EXPECT_EQ(q->Dropped(), 1);
    AnalyticsQueue::Batch batch;
    ASSERT_TRUE(q->Peek(500, batch));
    EXPECT_EQ(batch.records.size(), 500u);
    EXPECT_EQ(batch.records.front(), Rec(2));
}

// A queue's file with one record, whose stored definition of the AUTOINCREMENT counter table
// names another table than the one it defines.
std::string QueueFileWithDamagedSchema() {
    TempFolder dir;
    // The temporary queue is destroyed at the end of this statement, so the file is closed before
    // it is read.
    OpenQueue(dir / "q.sqlite")->Push(Rec(1));
    std::ifstream in(dir / "q.sqlite", std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const size_t at = bytes.find("CREATE TABLE sqlite_sequence(");
    EXPECT_NE(at, std::string::npos);
    // The offset is 25, the n that starts the final "nce", so the name becomes sqlite_sequeNce.
    // Overwriting one byte keeps the length, and nothing else in the file moves.
    if (at != std::string::npos) bytes[at + std::string_view("CREATE TABLE sqlite_seque").size()] = 'N';
    return bytes;
}

TEST(AnalyticsQueue, AFileThatIsNotAQueueIsSetAsideAndAFreshOneStarts) {
    struct Case {
        const char* name;
        std::string content;
    };
    // The header case needs the explicit length 16 to keep the zero byte after the 15 visible
    // characters; with 4080 filler bytes the file is 4096 bytes long.
    const Case cases[] = {
        {"text", "this is not a database\n"},
        {"damaged header", std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a')},
        // Passes the integrity check, yet the queue's statements cannot be prepared on it.
        {"damaged table definition", QueueFileWithDamagedSchema()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        std::ofstream(dir / "analytics.sqlite", std::ios::binary) << c.content;
        std::string error;
        // Called directly because OpenQueue demands an empty error, while here a working queue
        // comes back together with a message.
        auto q = AnalyticsQueue::Open(dir / "analytics.sqlite", {}, &error);
        ASSERT_TRUE(q);
        EXPECT_NE(error.find("was not a usable queue"), std::string::npos) << error;
        EXPECT_NE(error.find("analytics.sqlite.corrupt-"), std::string::npos) << error;
        EXPECT_TRUE(q->Push(Rec(1)));
        EXPECT_EQ(q->Count(), 1);
        bool kept = false;
        for (const std::string& name : dir.Names()) kept |= name.starts_with("analytics.sqlite.corrupt-");
        EXPECT_TRUE(kept) << "the damaged file is kept for a look";
    }
}

TEST(AnalyticsQueue, AFolderThatCannotHoldTheFileIsAnErrorNamingThePath) {
    TempFolder dir;
    std::string error;
    // The parent folder is never created, so there is no file to set aside and Open returns null.
    auto q = AnalyticsQueue::Open(dir / "missing/analytics.sqlite", {}, &error);
    EXPECT_FALSE(q);
    EXPECT_NE(error.find("missing/analytics.sqlite"), std::string::npos) << error;
}

}  // namespace
}  // namespace apogee

// The collector's database: what a batch must look like (a 400 names the record and field, and
// nothing of a bad batch is kept), one record per (session, sequence) however often a batch comes
// again, the devices' drop counts taken once, and a file that is not the collector's refused.
#include "collector/collector_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "harness/temp_folder.h"

namespace apogee {
namespace {

using test::TempFolder;

// The time follows from seq, so the same arguments give the same text each time. The resend and
// reopen tests rely on that.
std::string Record(std::string_view session, int64_t seq, std::string_view event = "level_start",
                   std::string_view level = "1") {
    AnalyticsRecord r;
    r.session = session;
    r.seq = seq;
    r.sdk = "level";
    r.event = event;
    r.level = level;
    r.timeMs = 1767225600000 + seq;
    r.build = "test";
    r.platform = "headless";
    return r.ToJson();
}

// Records go in as ready JSON text, which lets a case slip in one that is malformed.
std::string Batch(const std::vector<std::string>& records, int64_t dropped = 0) {
    return analytics::BatchJson(records, dropped);
}

// Gives back null after recording the failure, so callers assert on the result before they use it.
std::unique_ptr<CollectorStore> OpenStore(const std::string& path) {
    std::string error;
    auto store = CollectorStore::Open(path, &error);
    EXPECT_TRUE(store) << error;
    return store;
}

TEST(CollectorStore, ABodyThatIsNotABatchIsRefusedNamingWhatIsWrongAndNothingIsKept) {
    // Placed first in some cases, so that the error must name events[1], and so that a valid
    // record is seen to be dropped along with its bad neighbour.
    const std::string good = Record("s", 1);
    std::vector<std::string> tooMany;
    // One more than the 500 taken, each valid by itself, so only the count can be wrong.
    for (int i = 1; i <= 501; ++i) tooMany.push_back(Record("s", i));
    struct Case {
        std::string body;
        std::string error;
    };
    // The order of the checks shows in the expected texts: the record with only a session and sdk
    // also lacks its seq, yet the error names the event. Values sit at the edges where they can,
    // such as seq 0 below the lowest 1 and a session of 65 bytes against 64. The upper bound for
    // seq is 2^53 - 1, up to which a double holds every whole number exactly. A number sent as
    // text is refused, not converted.
    const Case cases[] = {
        {"", "the body is not a JSON object"},
        {"[1,2]", "the body is not a JSON object"},
        {"{\"schema\":2,\"dropped\":0,\"events\":[]}", "\"schema\" must be 1"},
        {"{\"dropped\":0,\"events\":[]}", "\"schema\" must be 1"},
        {"{\"schema\":1,\"dropped\":-1,\"events\":[]}", "\"dropped\" must be a whole number, 0 to 1000000000"},
        {"{\"schema\":1,\"dropped\":\"3\",\"events\":[]}", "\"dropped\" must be a whole number, 0 to 1000000000"},
        {"{\"schema\":1,\"dropped\":9223372036854775807,\"events\":[]}",
         "\"dropped\" must be a whole number, 0 to 1000000000"},
        {"{\"schema\":1,\"dropped\":0}", "\"events\" must be an array"},
        {"{\"schema\":1,\"dropped\":0,\"events\":{}}", "\"events\" must be an array"},
        {Batch(tooMany), "\"events\" holds 501 records, at most 500 are taken"},
        {Batch({good, "{\"session\":\"s\",\"sdk\":\"level\"}"}), "events[1]: \"event\" is missing or not text"},
        {Batch({good, Record("s", 0)}), "events[1]: \"seq\" must be 1 to 9007199254740991"},
        {Batch({Record(std::string(65, 'a'), 1)}), "events[0]: \"session\" is 65 bytes long, at most 64 are taken"},
        {Batch({"{\"session\":\"s\",\"seq\":1,\"sdk\":\"level\",\"event\":\"e\",\"level\":3,\"attempt\":0,\"time\":1,"
                "\"build\":\"b\",\"platform\":\"p\"}"}),
         "events[0]: \"level\" is missing or not text"},
        {Batch({"{\"session\":\"s\",\"seq\":1,\"sdk\":\"level\",\"event\":\"e\",\"level\":\"3\",\"attempt\":"
                "9999999999,\"time\":1,\"build\":\"b\",\"platform\":\"p\"}"}),
         "events[0]: \"attempt\" must be 0 to 1000000"},
    };
    TempFolder dir;
    auto store = OpenStore(dir / "collector.db");
    ASSERT_TRUE(store);
    for (const Case& c : cases) {
        // Cut short because the body with 501 records would flood the failure message.
        SCOPED_TRACE(c.body.substr(0, 120));
        const CollectorStore::Accepted a = store->Accept(c.body);
        EXPECT_EQ(a.status, 400);
        // The full message is compared, so a change of wording in the store has to be made here as
        // well.
        EXPECT_EQ(a.error, c.error);
        EXPECT_EQ(a.added, 0);
    }
    EXPECT_EQ(store->Events().size(), 0u) << "a batch is kept whole or not at all";
    EXPECT_EQ(store->Batches(), 0);
}

TEST(CollectorStore, ABatchSentAgainAddsNothingAndItsDropCountIsTakenOnce) {
    TempFolder dir;
    auto store = OpenStore(dir / "collector.db");
    ASSERT_TRUE(store);
    // Two records and a drop count of 3, all of which the second sending repeats.
    const std::string batch = Batch({Record("a", 1), Record("a", 2, "level_complete")}, 3);
    CollectorStore::Accepted a = store->Accept(batch);
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.added, 2);
    EXPECT_EQ(a.duplicates, 0);
    a = store->Accept(batch);  // the sender did not hear the answer and sends it again
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.added, 0);
    EXPECT_EQ(a.duplicates, 2);
    // The next batch overlaps the first and carries the same records' drop count again.
    a = store->Accept(Batch({Record("a", 2, "level_complete"), Record("b", 1), Record("a", 3)}, 0));
    // Record a2 is already stored, so only b1 and a3 are new.
    EXPECT_EQ(a.added, 2);
    EXPECT_EQ(a.duplicates, 1);
    // Still 3, not 6: the repeated batch did not add its count again.
    EXPECT_EQ(store->DroppedOnDevices(), 3);
    // Repeats count as batches too, so three calls give 3. The duplicates add up over the calls as
    // 0 + 2 + 1.
    EXPECT_EQ(store->Batches(), 3);
    EXPECT_EQ(store->Duplicates(), 3);

    // Record a2 keeps the place of its first arrival, and b1 stands before a3 because the third
    // batch listed them that way.
    std::vector<std::string> order;
    for (const AnalyticsRecord& r : store->Events()) order.push_back(r.session + std::to_string(r.seq));
    EXPECT_EQ(order, (std::vector<std::string>{"a1", "a2", "b1", "a3"})) << "in the order they first arrived";
}

TEST(CollectorStore, ReopeningKeepsTheRecordsAndAFileOfAnotherKindIsRefused) {
    TempFolder dir;
    {
        // The first store is destroyed at the end of this block, so the one opened after it has to
        // read the record back from the file.
        auto store = OpenStore(dir / "collector.db");
        ASSERT_TRUE(store);
        ASSERT_EQ(store->Accept(Batch({Record("a", 1)})).status, 200);
    }
    auto store = OpenStore(dir / "collector.db");
    ASSERT_TRUE(store);
    // Must be an ASSERT, since the next line takes the first element.
    ASSERT_EQ(store->Events().size(), 1u);
    // Comparing the JSON checks every field that was written, not just session and seq.
    EXPECT_EQ(store->Events()[0].ToJson(), Record("a", 1));

    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before Open reads it.
    std::ofstream(dir / "notes.txt") << "these are not the collector's records\n";
    std::string error;
    EXPECT_FALSE(CollectorStore::Open(dir / "notes.txt", &error));
    EXPECT_NE(error.find(dir / "notes.txt"), std::string::npos) << error;
    EXPECT_NE(error.find("is not a collector database"), std::string::npos) << error;
}

}  // namespace
}  // namespace apogee

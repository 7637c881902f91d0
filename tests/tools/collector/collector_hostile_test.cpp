// The collector facing the internet: each hostile client of the table below gets a clear answer
// (or its connection closed) and leaves the collector serving honest batches, with nothing of
// the hostile request stored.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"
#include "raw_http_client.h"
#include "running_collector.h"

namespace apogee {
namespace {

using test::ProgramRun;

using test::PostRequest;
using test::RawHttpClient;
using test::RunningCollector;

// The session is fixed, so seq alone tells one record from another: a test that counts stored
// events needs a new seq for each batch it expects to add. The time is fixed too, so the same
// arguments give the same text. The event name is open so that a case can pass one that is too
// long or holds control characters.
std::string Record(int64_t seq, std::string_view event = "level_start") {
    AnalyticsRecord r;
    r.session = "hostile";
    r.seq = seq;
    r.sdk = "level";
    r.event = event;
    r.level = "1";
    r.timeMs = 1767225600000;
    r.build = "test";
    r.platform = "headless";
    return r.ToJson();
}

std::string Batch(int64_t seq) { return analytics::BatchJson({Record(seq)}, 0); }

// One honest batch from 127.0.0.1, answered 200.
void ExpectHonestBatchTaken(RunningCollector& collector, int64_t seq, std::string_view headers = {}) {
    // An ASSERT that fails in here leaves this helper only, and the calling test goes on. A record
    // sent twice would be expected to get 200 as well, so callers that count events afterwards
    // pass a seq not used before.
    RawHttpClient honest(collector.Port());
    ASSERT_TRUE(honest.Connected());
    ASSERT_TRUE(honest.Send(PostRequest(Batch(seq), headers)));
    const std::string answer = honest.ReadResponse(10);
    EXPECT_EQ(RawHttpClient::Status(answer), 200) << answer;
}

// Builds a chunked POST whose body is nothing but opening brackets, with no Content-Length, so its
// size shows only as the chunks add up. With total 8388618 and chunk 65536 it writes 128 full
// chunks and a last one of 10 bytes. The chunk size must be above zero, or the loop would never
// advance.
std::string Chunked(size_t total, size_t chunk) {
    std::string out = "POST /collect HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
    char size[32];
    for (size_t sent = 0; sent < total; sent += chunk) {
        const size_t n = std::min(chunk, total - sent);
        // Chunk sizes are written in hexadecimal: 65536 becomes 10000 and 10 becomes a. Sixteen
        // digits, the line end and the terminator take 19 bytes at most, so the buffer holds a
        // 64-bit size.
        std::snprintf(size, sizeof(size), "%zx\r\n", n);
        out += size;
        out.append(n, '[');
        out += "\r\n";
    }
    // A chunk of size zero followed by an empty line ends a chunked body.
    return out + "0\r\n\r\n";
}

TEST(CollectorHostile, EachHostileRequestIsRefusedAndNothingOfItIsKept) {
    struct Case {
        const char* what;
        std::string request;
        int status;
        std::string error;  // a part of the answer's body
    };
    const std::string deep(100'000, '[');
    // Each case sits just past, or far past, one limit and should fail on that limit alone. The
    // nested objects reach level 9: the batch, the events array, the record, the session's object
    // and five more inside it. The 7 MB name still fits in 8 MiB, so it is refused for its field
    // length with 400 and not for its size with 413. The Content-Length cases send only a head, so
    // their 413 has to come from the declared number without any body.
    const Case cases[] = {
        {"a body nested 100,000 deep", PostRequest(deep), 400, "nests deeper than 8 levels"},
        {"nested objects inside a record",
         PostRequest(
             "{\"schema\":1,\"dropped\":0,\"events\":[{\"session\":{\"a\":{\"b\":{\"c\":{\"d\":{\"e\":{}}}}}}}]}"),
         400, "nests deeper than 8 levels"},
        {"Content-Length past 8 MiB", "POST /c HTTP/1.1\r\nContent-Length: 8388609\r\n\r\n", 413, "larger than"},
        {"a Content-Length past 64 bits", "POST /c HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", 413,
         "larger than"},
        {"chunks adding up past 8 MiB", Chunked((8u << 20) + 10, 1 << 16), 413, "larger than"},
        {"one chunk claiming 2^64 bytes", "POST /c HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffff0\r\n",
         413, "larger than"},
        {"Content-Length with chunks", "POST /c HTTP/1.1\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n",
         400, "together are refused"},
        {"a 7 MB event name", PostRequest(analytics::BatchJson({Record(1, std::string(7'000'000, 'e'))}, 0)), 400,
         "\\\"event\\\" is 7000000 bytes long, at most 128 are taken"},
        {"an event name with terminal escapes", PostRequest(analytics::BatchJson({Record(1, "e\x1b]0;pwned\x07")}, 0)),
         400, "\\\"event\\\" holds a control character"},
        {"attempt 2^64 - 1",
         PostRequest("{\"schema\":1,\"dropped\":0,\"events\":[{\"session\":\"s\",\"seq\":1,\"sdk\":\"level\",\"event\":"
                     "\"e\",\"level\":\"1\",\"attempt\":18446744073709551615,\"time\":1,\"build\":\"b\","
                     "\"platform\":\"p\"}]}"),
         400, "\\\"attempt\\\" must be 0 to 1000000"},
        {"dropped 2^63 - 1", PostRequest("{\"schema\":1,\"dropped\":9223372036854775807,\"events\":[]}"), 400,
         "\\\"dropped\\\" must be a whole number, 0 to 1000000000"},
        {"a head past 16 KiB", "POST /c HTTP/1.1\r\nX-Junk: " + std::string(20'000, 'j') + "\r\n\r\n", 431,
         "head is too large"},
        {"not HTTP", "HELLO\r\n\r\n", 400, "malformed"},
    };
    // One collector takes every case in turn, so a request that brought it down would also fail
    // the cases after it.
    RunningCollector collector;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawHttpClient client(collector.Port());
        ASSERT_TRUE(client.Connected());
        client.Send(c.request);  // the collector may answer and close before all of it is sent
        const std::string answer = client.ReadResponse(10);
        EXPECT_EQ(RawHttpClient::Status(answer), c.status) << answer.substr(0, 300);
        // The search runs over the raw JSON of the answer, where quotes inside the message are
        // escaped. That is why the expected texts in the table carry a backslash before each
        // quote.
        EXPECT_NE(RawHttpClient::Body(answer).find(c.error), std::string::npos) << answer.substr(0, 300);
    }
    // These counts must be read before the honest batch below, which adds a record of its own.
    EXPECT_EQ(collector.Store().EventCount(), 0);
    EXPECT_EQ(collector.Store().Batches(), 0);
    ExpectHonestBatchTaken(collector, 1);
}

TEST(CollectorHostile, SlowClientsAreCutOffAndDoNotStallAnHonestBatch) {
    CollectorOptions options = RunningCollector::Unlimited();
    // The time must outlast the three pauses of 300 ms below, 0.9 seconds together, so that the
    // slow requests are still open while the honest batches are sent.
    options.limits.requestSeconds = 1.5;
    RunningCollector collector(options);
    // 16 clients from another address, each sending a request a byte at a time.
    std::vector<std::unique_ptr<RawHttpClient>> slow;
    // Only the first four bytes of this request are ever sent, so record 99 never arrives.
    const std::string request = PostRequest(Batch(99));
    for (int i = 0; i < 16; ++i) {
        slow.push_back(std::make_unique<RawHttpClient>(collector.Port(), "127.0.0.2"));
        ASSERT_TRUE(slow.back()->Connected());
        slow.back()->Send(request.substr(0, 1));
    }
    ExpectHonestBatchTaken(collector, 1);
    // Bytes 1, 2 and 3 go out one per round to all 16 clients, and each round posts an honest
    // batch with seq 2, 3 and 4. After that the slow clients fall silent and their time runs out.
    for (size_t byte = 1; byte < 4; ++byte) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (auto& s : slow) s->Send(request.substr(byte, 1));
        ExpectHonestBatchTaken(collector, static_cast<int64_t>(byte) + 1);
    }
    // A request that has not arrived whole within its time is answered 408 and closed.
    for (auto& s : slow) {
        const std::string answer = s->ReadResponse(5);
        EXPECT_EQ(RawHttpClient::Status(answer), 408) << answer;
        EXPECT_TRUE(s->ClosedWithin(5));
    }
    // Seq 1 from before the loop and 2 to 4 from inside it; the slow clients add nothing.
    EXPECT_EQ(collector.Store().EventCount(), 4);
}

TEST(CollectorHostile, OneAddressHoldsAtMostItsShareOfConnectionsAndRequests) {
    CollectorOptions options = RunningCollector::Unlimited();
    options.limits.maxConnectionsPerAddress = 4;
    // Half a request per second gives one back every two seconds, so a fourth post sent right
    // after a burst of three is over the quota.
    options.addressPerSecond = 0.5;
    options.addressBurst = 3;
    RunningCollector collector(options);
    std::vector<std::unique_ptr<RawHttpClient>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<RawHttpClient>(collector.Port(), "127.0.0.3"));
        ASSERT_TRUE(held.back()->Send("P"));  // a request begun: the connection is not idle
    }
    // The fifth client sends nothing before it reads: the 503 has to come for the connection
    // itself and not for a request.
    RawHttpClient fifth(collector.Port(), "127.0.0.3");
    const std::string busy = fifth.ReadResponse(5);
    EXPECT_EQ(RawHttpClient::Status(busy), 503) << busy;
    EXPECT_NE(busy.find("Retry-After: "), std::string::npos);
    EXPECT_TRUE(fifth.ClosedWithin(5));
    held.clear();

    // Three requests from one address within its burst, the fourth over its quota; another
    // address is not affected.
    int taken = 0;
    std::string refused;
    for (int i = 1; i <= 4; ++i) {
        // A new client each time round, gone before the next, so the limit of four connections
        // stays out of this part. The address also differs from the one used above, which keeps
        // the two limits apart.
        RawHttpClient client(collector.Port(), "127.0.0.4");
        client.Send(PostRequest(Batch(i)));
        const std::string answer = client.ReadResponse(5);
        if (RawHttpClient::Status(answer) == 200) ++taken;
        // Stays empty if no request gets 429, and the search for Retry-After below then fails.
        if (RawHttpClient::Status(answer) == 429) refused = answer;
    }
    EXPECT_EQ(taken, 3);
    EXPECT_NE(refused.find("Retry-After: "), std::string::npos) << refused;
    ExpectHonestBatchTaken(collector, 10);
}

TEST(CollectorHostile, AWrongOrMissingWriteKeyIsRefused401) {
    CollectorOptions options = RunningCollector::Unlimited();
    options.writeKey = "k3y-for-this-game-0123";
    RunningCollector collector(options);
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    // The wrong key differs from the right one in its last character only, and the short key is a
    // prefix of it, so neither a partial comparison nor one that stops at the shorter length would
    // pass. The refused batches carry the same record that the right key then delivers.
    const Case cases[] = {
        {"no key", PostRequest(Batch(1)), 401},
        {"a wrong key", PostRequest(Batch(1), "X-Apogee-Key: k3y-for-this-game-0124\r\n"), 401},
        {"a key of another length", PostRequest(Batch(1), "X-Apogee-Key: k3y\r\n"), 401},
        {"the key in the header", PostRequest(Batch(1), "X-Apogee-Key: k3y-for-this-game-0123\r\n"), 200},
        {"the key in the URL (a browser's beacon)",
         "POST /collect?key=k3y-for-this-game-0123 HTTP/1.1\r\nContent-Length: " + std::to_string(Batch(2).size()) +
             "\r\n\r\n" + Batch(2),
         200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawHttpClient client(collector.Port());
        client.Send(c.request);
        EXPECT_EQ(RawHttpClient::Status(client.ReadResponse(5)), c.status);
    }
    // Record 1 came with the key in the header and record 2 with the key in the URL.
    EXPECT_EQ(collector.Store().EventCount(), 2);
}

#ifdef APOGEE_COLLECTOR
// Runs the built program itself. The arguments are appended as they are, so callers put their own
// quotes around paths.
ProgramRun Collector(const test::TempFolder& folder, const std::string& arguments) {
    return test::RunProgram(folder, "'" + std::string(APOGEE_COLLECTOR) + "' " + arguments);
}

// Writes to the file through SQLite directly, past the checks that Accept makes. The sql may hold
// several statements, and a file that does not exist yet is created.
void Exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    // SQLite allocates the message, so SQLite must free it; on success it is null and the call
    // does nothing.
    sqlite3_free(message);
    sqlite3_close(db);
}

// What was stored before these limits, or written by hand: the report neither wraps a sum nor
// prints a control byte, and serve refuses a database that is not its own in one line.
TEST(CollectorHostile, TheReportEscapesControlBytesAndSaysWhenASumOverflows) {
    test::TempFolder folder;
    const std::string db = folder / "collector.db";
    {
        // Opening the store and taking one batch creates the tables that the inserts below need.
        // The block ends the store's life before Exec opens the same file.
        std::string error;
        auto store = CollectorStore::Open(db, &error);
        ASSERT_TRUE(store) << error;
        ASSERT_EQ(store->Accept(Batch(1)).status, 200);
    }
    // The event name begins with the escape byte, character 27. Each drop count is the largest
    // signed 64-bit number, so one alone fits and adding the second overflows.
    Exec(db,
         "INSERT INTO events(session, seq, sdk, event, level, attempt, client_time, build, platform, install, version,"
         " os, lang, play_ms, received_ms) VALUES('x', 1, 'level', 'level_start', char(27) || '[2J', 0, 0, '', '', '',"
         " '', '', '', 0, 0);"
         "INSERT INTO batches(received_ms, events, duplicates, dropped, session, first_seq) VALUES"
         " (0, 0, 0, 9223372036854775807, 'a', 1), (0, 0, 0, 9223372036854775807, 'b', 1);");
    const ProgramRun report = Collector(folder, "report --db '" + db + "'");
    EXPECT_EQ(report.status, 1) << report.out;
    EXPECT_EQ(report.out.find('\x1b'), std::string::npos) << report.out;
    // The expected text is a visible backslash, x1b and the rest of the name, not the byte itself.
    EXPECT_NE(report.out.find("\\x1b[2J"), std::string::npos) << report.out;
    EXPECT_NE(report.out.find("more than 9223372036854775807 (the sum overflows) dropped"), std::string::npos)
        << report.out;
}

TEST(CollectorHostile, AForeignDatabaseIsRefusedAtStartInOneLine) {
    test::TempFolder folder;
    const std::string db = folder / "other.db";
    // The table has the name of one of the collector's own but other columns, so the name alone
    // must not be enough to accept the file.
    Exec(db, "CREATE TABLE events(id INTEGER, name TEXT); INSERT INTO events VALUES(1, 'theirs');");
    const ProgramRun serve = Collector(folder, "serve --port 0 --db '" + db + "'");
    EXPECT_EQ(serve.status, 1);
    // The whole output is compared, so any extra line fails the test.
    EXPECT_EQ(serve.out, "apogee_collector: " + db +
                             " is not a collector database (it holds other tables); give serve a new file\n");
}
#endif

}  // namespace
}  // namespace apogee

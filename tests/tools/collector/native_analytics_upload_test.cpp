// The native backend's uploader against the real collector on 127.0.0.1: batches of at most
// 500, the cadence (records collected between rounds go together; a pause sends at once), the
// backoff while the collector fails, a 4xx dropping its batch with one warning, and the quit's
// one short try.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/analytics/native_analytics.h"
#include "running_collector.h"

namespace apogee {
namespace {

using test::RunningCollector;
using test::WaitUntil;

struct Backend {
    // Log lines the backend wrote (on this thread, at Report, Flush, DeliverLog or destruction).
    std::vector<std::string> lines;
    NativeAnalyticsDef def;

    Backend(const std::string& folder, const std::string& url) {
        def.folder = folder;
        def.url = url;
        def.session = "upload-test";
        // An installation that has started before: no first_open among the records counted here.
        def.install = "0123456789abcdef0123456789abcdef";
        def.interval = 0.02;
        def.maxBackoff = 0.08;
        def.log = [this](LogLevel, std::string_view text) { lines.emplace_back(text); };
    }
    std::unique_ptr<NativeAnalytics> Start() { return std::make_unique<NativeAnalytics>(def); }
    // Starts with `count` reports of an earlier launch queued: its first round (at once) sends
    // them, so the round that sent is known to be the first.
    std::unique_ptr<NativeAnalytics> StartWithQueued(int count) {
        const std::string url = std::exchange(def.url, "");
        {
            auto offline = Start();
            for (int i = 1; i <= count; ++i) offline->Report({.sdk = "level", .event = "level_start", .level = "0"});
        }
        def.url = url;
        def.session += "-next";
        return Start();
    }
    int Count(std::string_view fragment) const {
        int n = 0;
        for (const std::string& l : lines) n += l.find(fragment) != std::string::npos;
        return n;
    }
};

AnalyticsReport LevelStart(int level) {
    return {.sdk = "level", .event = "level_start", .level = std::to_string(level)};
}

TEST(NativeAnalyticsUpload, QueuedRecordsGoInBatchesOfAtMost500InOrder) {
    RunningCollector collector;
    Backend backend(collector.folder / "device", collector.Url());
    auto online = backend.StartWithQueued(1200);
    const std::vector<AnalyticsRecord> events = collector.WaitForEvents(1200);
    ASSERT_EQ(events.size(), 1200u);
    for (size_t i = 0; i < events.size(); ++i) ASSERT_EQ(events[i].seq, static_cast<int64_t>(i + 1));
    EXPECT_EQ(collector.Store().Batches(), 3) << "500 + 500 + 200";
    EXPECT_EQ(collector.Server().Requests(), 3);
    EXPECT_TRUE(WaitUntil([&] { return online->Delivered() == 3; }));
}

TEST(NativeAnalyticsUpload, ReportsBetweenRoundsWaitForTheIntervalAndAPauseSendsThemAtOnce) {
    RunningCollector collector;
    Backend backend(collector.folder / "device", collector.Url());
    backend.def.interval = 600;  // no second round within the test unless asked for
    auto analytics = backend.StartWithQueued(1);
    ASSERT_EQ(collector.WaitForEvents(1).size(), 1u) << "the first round goes at once";
    // A round sends until the queue is empty: reports made while it runs would still go with it.
    ASSERT_TRUE(WaitUntil([&] { return analytics->Rounds() >= 1; }));
    for (int level = 2; level <= 4; ++level) analytics->Report(LevelStart(level));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(collector.Store().Events().size(), 1u) << "sent before the interval was over";
    analytics->Flush();
    EXPECT_EQ(collector.WaitForEvents(4).size(), 4u);
    EXPECT_EQ(collector.Store().Batches(), 2) << "the three waiting reports travel together";
}

TEST(NativeAnalyticsUpload, FailuresBackOffAndTheBatchArrivesOnceWhenTheCollectorTakesIt) {
    RunningCollector collector;
    Backend backend(collector.folder / "device", collector.Url());
    collector.Server().FailNext(3, 503);
    auto analytics = backend.Start();
    analytics->Report(LevelStart(1));
    ASSERT_EQ(collector.WaitForEvents(1).size(), 1u);
    EXPECT_EQ(collector.Server().Requests(), 4) << "three refused tries, then the one taken";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(collector.Store().Events().size(), 1u);
    analytics->DeliverLog();
    EXPECT_EQ(backend.Count("the collector did not take a batch (HTTP 503); it stays queued"), 1)
        << "one line for a run of failures";
}

TEST(NativeAnalyticsUpload, TheWaitAfterEachFailureDoublesUpToTheLongest) {
    // Nobody listens on a stopped collector's port: every try fails at once.
    RunningCollector collector;
    collector.Stop();
    struct Case {
        const char* what;
        double maxBackoff;
        int64_t minRounds, maxRounds;  // in one second
    };
    // Waits of 0.1, 0.2, 0.4, 0.8 s: a second holds four failed rounds at most (and the first
    // round, when it ran before the report and found nothing to send). Capped at 0.1 s it holds
    // about ten; three is what a busy machine still manages.
    const Case cases[] = {{"doubling", 10.0, 1, 5}, {"capped", 0.1, 3, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder device;
        Backend backend(device.Path(), collector.Url());
        backend.def.interval = 0.05;
        backend.def.maxBackoff = c.maxBackoff;
        auto analytics = backend.Start();
        analytics->Report(LevelStart(1));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const int64_t rounds = analytics->Rounds();
        EXPECT_GE(rounds, c.minRounds);
        EXPECT_LE(rounds, c.maxRounds);
    }
}

// What each answer does to a batch of three: 400 and 413 send the records one at a time and drop
// only one refused on its own; every other refusal keeps them all for a later round.
TEST(NativeAnalyticsUpload, EachAnswerKeepsOrSplitsTheBatchAndOnlyARecordRefusedAloneIsDropped) {
    struct Case {
        const char* what;
        int failStatus;  // the collector's answer to the first batch (0: none forced)
        bool badRecord;  // the middle report has an event name the collector refuses
        size_t arrive;
        const char* line;  // a line the backend writes, or empty
    };
    const Case cases[] = {
        {"a record the collector refuses", 0, true, 2,
         "Analytics: the collector refused a record (HTTP 400); that record is dropped: "},
        {"413 for the whole batch", 413, false, 3, ""},
        {"400 for the whole batch", 400, false, 3, ""},
        {"401: a wrong write key", 401, false, 3,
         "Analytics: the collector did not take a batch (HTTP 401); it stays queued"},
        {"403", 403, false, 3, "Analytics: the collector did not take a batch (HTTP 403); it stays queued"},
        {"408", 408, false, 3, "Analytics: the collector did not take a batch (HTTP 408); it stays queued"},
        {"429: over a quota", 429, false, 3,
         "Analytics: the collector did not take a batch (HTTP 429); it stays queued"},
        {"503", 503, false, 3, "Analytics: the collector did not take a batch (HTTP 503); it stays queued"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunningCollector collector;
        Backend backend(collector.folder / "device", collector.Url());
        backend.def.interval = 0.05;
        backend.def.maxBackoff = 0.1;
        auto analytics = backend.Start();
        if (c.failStatus) collector.Server().FailNext(1, c.failStatus);
        analytics->Report(LevelStart(1));
        analytics->Report(c.badRecord ? AnalyticsReport{.sdk = "level", .event = std::string(300, 'x'), .level = "2"}
                                      : LevelStart(2));
        analytics->Report(LevelStart(3));
        analytics->Flush();
        const std::vector<AnalyticsRecord> events = collector.WaitForEvents(c.arrive);
        ASSERT_EQ(events.size(), c.arrive);
        EXPECT_EQ(events.front().seq, 1);
        EXPECT_EQ(events.back().seq, 3);
        ASSERT_TRUE(WaitUntil([&] {
            std::string error;
            const auto queue = AnalyticsQueue::Open(analytics->DatabasePath(), {}, &error);
            return queue && queue->Count() == 0;
        }));
        analytics->DeliverLog();
        if (*c.line) {
            size_t found = 0;
            for (const auto& line : backend.lines) found += line.find(c.line) == 0;
            EXPECT_EQ(found, 1u) << "one line: " << c.line;
        }
    }
}

TEST(NativeAnalyticsUpload, QuittingSendsWhatWaitsInOneShortTry) {
    RunningCollector collector;
    Backend backend(collector.folder / "device", collector.Url());
    backend.def.interval = 600;
    {
        auto analytics = backend.Start();
        analytics->Report(LevelStart(1));
        ASSERT_EQ(collector.WaitForEvents(1).size(), 1u);
        analytics->Report(LevelStart(2));
    }
    EXPECT_EQ(collector.Store().Events().size(), 2u) << "the quit's try sent the waiting report";

    // A collector that takes the connection and never answers: the quit gives up after its second.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(listen(silent, 8), 0);
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    test::TempFolder device;
    Backend stuck(device.Path(), "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/collect");
    stuck.def.interval = 600;
    auto analytics = stuck.Start();
    analytics->Report(LevelStart(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the first round is under way
    const auto quitAt = std::chrono::steady_clock::now();
    analytics.reset();
    const double quitSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - quitAt).count();
    close(silent);
    EXPECT_LT(quitSeconds, 3.0) << "the game waited on the network at quit";
    std::string error;
    const auto queue = AnalyticsQueue::Open(device / "analytics.sqlite", {}, &error);
    ASSERT_TRUE(queue) << error;
    EXPECT_EQ(queue->Count(), 1) << "the unsent report waits for the next launch";
}

TEST(NativeAnalyticsUpload, AUrlThatIsNotHttpIsRefusedWithOneWarningAndRecordsStayQueued) {
    for (const char* url : {"ftp://127.0.0.1/", "file:///tmp/x", "http://", "127.0.0.1:8787"}) {
        SCOPED_TRACE(url);
        test::TempFolder device;
        Backend backend(device.Path(), url);
        {
            auto analytics = backend.Start();
            EXPECT_EQ(analytics->Url(), "");
            analytics->Report(LevelStart(1));
        }
        ASSERT_EQ(backend.lines.size(), 1u);
        EXPECT_NE(backend.lines[0].find("is refused"), std::string::npos) << backend.lines[0];
        std::string error;
        const auto queue = AnalyticsQueue::Open(device / "analytics.sqlite", {}, &error);
        ASSERT_TRUE(queue) << error;
        EXPECT_EQ(queue->Count(), 1);
    }
}

}  // namespace
}  // namespace apogee

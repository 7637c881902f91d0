// The native analytics backend killed (SIGKILL) at random moments while it reports and uploads:
// a child process (analytics_reporter) reports as fast as it can, says which reports its queue
// accepted, and is killed at a random moment (a quarter of the kills while it starts, the rest
// within 10 ms of its first report), 200 times over one device folder.
// After every kill the queue opens as it is (never set aside as damaged); at the end, once a
// last backend has sent what waited, the collector holds every accepted report exactly once and
// each launch's sequence numbers without a gap.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/analytics/analytics_queue.h"
#include "platform/analytics/native_analytics.h"
#include "running_collector.h"

extern char** environ;

namespace apogee {
namespace {

using test::RunningCollector;
using test::WaitUntil;

// One child's run: started, killed, its acknowledged sequence numbers read.
struct ChildRun {
    bool killed = false;  // ended by the kill (not by an exit of its own)
    std::vector<int64_t> accepted;
};

// Kills the child `delay` after it starts, or, with `afterFirstReport`, `delay` after its first
// acknowledged report (so a busy machine still kills it while it reports, not before it began).
ChildRun RunAndKill(const std::string& folder, const std::string& url, const std::string& session,
                    std::chrono::microseconds delay, bool afterFirstReport) {
    ChildRun run;
    int out[2];
    if (pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::string program = APOGEE_ANALYTICS_REPORTER;
    std::vector<std::string> args{program, folder, url, session};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    std::string text;
    char buffer[4096];
    if (afterFirstReport) {
        pollfd ready{out[0], POLLIN, 0};
        while (text.find('\n') == std::string::npos && poll(&ready, 1, 10'000) > 0) {
            const ssize_t n = read(out[0], buffer, sizeof(buffer));
            if (n <= 0) break;
            text.append(buffer, static_cast<size_t>(n));
        }
    }
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    for (ssize_t n; (n = read(out[0], buffer, sizeof(buffer))) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    // Whole lines only: a number cut off by the kill was not acknowledged.
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        run.accepted.push_back(std::stoll(text.substr(start, end - start)));
    return run;
}

TEST(AnalyticsKill, NothingTheQueueAcceptedIsLostOrDoubledAcross200Kills) {
    constexpr int kKills = 200;
    RunningCollector collector;
    test::TempFolder device{"apogee-kill"};
    const std::string queuePath = device / "analytics.sqlite";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // One kill in four lands anywhere in the first 5 ms (opening the queue, starting the uploader);
    // the others up to 10 ms after the first report, while it reports and uploads.
    std::uniform_int_distribution<int> delayUs(0, 10'000);
    std::uniform_int_distribution<int> earlyUs(0, 5'000);
    std::bernoulli_distribution early(0.25);

    std::map<std::string, std::set<int64_t>> accepted;
    size_t acceptedCount = 0;
    int reportingKills = 0;
    for (int i = 0; i < kKills; ++i) {
        const std::string session = "kill-" + std::to_string(1000 + i);
        const bool beforeReports = early(random);
        const ChildRun run =
            RunAndKill(device.Path(), collector.Url(), session,
                       std::chrono::microseconds(beforeReports ? earlyUs(random) : delayUs(random)), !beforeReports);
        ASSERT_TRUE(run.killed) << "child " << i << " ended before it was killed";
        if (!beforeReports) {
            EXPECT_FALSE(run.accepted.empty()) << "child " << i << " was killed before its first report";
            ++reportingKills;
        }
        for (const int64_t seq : run.accepted)
            EXPECT_TRUE(accepted[session].insert(seq).second) << session << " " << seq;
        acceptedCount += run.accepted.size();

        std::string error;
        const auto queue = AnalyticsQueue::Open(queuePath, {}, &error);
        ASSERT_TRUE(queue) << "after kill " << i << ": " << error;
        ASSERT_EQ(error, "") << "after kill " << i;
        // No record twice in the queue.
        std::set<std::pair<std::string, int64_t>> rows;
        for (const std::string& text : queue->All()) {
            AnalyticsRecord r;
            ASSERT_TRUE(AnalyticsRecord::Parse(text, r, error)) << error;
            ASSERT_TRUE(rows.insert({r.session, r.seq}).second) << "queued twice: " << text;
        }
    }
    std::printf(
        "%d kills (%d while reporting), %zu reports acknowledged, %lld batches at the collector, %lld records sent "
        "again\n",
        kKills, reportingKills, acceptedCount, static_cast<long long>(collector.Store().Batches()),
        static_cast<long long>(collector.Store().Duplicates().value_or(-1)));
    EXPECT_GT(reportingKills, kKills / 2);

    // A last launch with no reports of its own sends whatever waits.
    {
        NativeAnalyticsDef def;
        def.folder = device.Path();
        def.url = collector.Url();
        def.interval = 0.01;
        def.log = [](LogLevel, std::string_view) {};
        NativeAnalytics last(def);
        std::string error;
        const auto queue = AnalyticsQueue::Open(queuePath, {}, &error);
        ASSERT_TRUE(queue) << error;
        ASSERT_TRUE(WaitUntil([&] { return queue->Count() == 0; }, 30)) << queue->Count() << " records still queued";
        EXPECT_EQ(queue->Dropped(), 0);
    }

    std::map<std::string, std::vector<int64_t>> arrived;
    for (const AnalyticsRecord& r : collector.Store().Events()) arrived[r.session].push_back(r.seq);
    for (const auto& [session, seqs] : accepted) {
        const std::vector<int64_t>& got = arrived[session];
        const std::set<int64_t> unique(got.begin(), got.end());
        EXPECT_EQ(unique.size(), got.size()) << session << " arrived twice";
        for (const int64_t seq : seqs) EXPECT_TRUE(unique.count(seq)) << session << " " << seq << " was lost";
    }
    for (const auto& [session, seqs] : arrived) {
        std::vector<int64_t> sorted = seqs;
        std::sort(sorted.begin(), sorted.end());
        for (size_t k = 0; k < sorted.size(); ++k)
            ASSERT_EQ(sorted[k], static_cast<int64_t>(k + 1)) << session << ": a gap in the sequence numbers";
    }
    EXPECT_EQ(collector.Store().DroppedOnDevices(), 0);
}

}  // namespace
}  // namespace apogee

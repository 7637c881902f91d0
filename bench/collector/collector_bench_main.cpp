// apogee_collector_bench: the collector's throughput into ClickHouse against ClickHouse's own
// bulk insert, in the same run, and the collector's memory as its spool grows.
//
//   apogee_collector_bench [--events N] [--clients K] [--collector PATH]
//
// 1. A real ClickHouse (a plain process, temporary folder) with the shipped schema.
// 2. apogee_collector serve --sink ... as its own process; K clients post game-shaped batches
//    (500 records, a session per client) over kept-alive connections until N records are in; the
//    time until all were answered (the spool) and until ClickHouse holds them all (FINAL count).
// 3. The same records inserted straight into ClickHouse in 100k-row JSONEachRow blocks (the
//    reference: what the warehouse takes without a collector in front).
// 4. The collector's peak resident memory (VmHWM) over the run, `report` over the spool (its
//    time and peak memory), ClickHouse's resident memory.
#include <curl/curl.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "collector/clickhouse_sink.h"
#include "running_clickhouse.h"

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text;
}

double FileMiB(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0.0 : static_cast<double>(size) / (1 << 20);
}

long StatusKiB(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0) return std::stol(line.substr(n));
    return 0;
}

// The record a game sends, for client `c`, sequence `seq`.
std::string GameRecord(int c, int64_t seq) {
    char session[40];
    std::snprintf(session, sizeof(session), "%032x", c + 1);
    static const char* kEvents[] = {"level_start", "level_complete", "level_start", "level_fail", "level_restart"};
    const int64_t level = 1 + (seq / 5) % 120;
    return std::string("{\"session\":\"") + session + "\",\"seq\":" + std::to_string(seq) +
           ",\"sdk\":\"level\",\"event\":\"" + kEvents[seq % 5] + "\",\"level\":\"" + std::to_string(level) +
           "\",\"attempt\":0,\"time\":" + std::to_string(1767225600000 + seq * 1000) +
           ",\"build\":\"4b45537\",\"platform\":\"web\",\"install\":\"" + session +
           "\",\"version\":\"0.4.0\",\"os\":\"android\",\"lang\":\"en-GB\",\"play_ms\":" + std::to_string(seq % 60000) +
           "}";
}

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

int64_t Count(apogee::ClickHouseSink& sink, const std::string& table) {
    const auto r = sink.Query("SELECT count() FROM apogee." + table + " FINAL");
    return r.ok ? std::atoll(r.body.c_str()) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    int64_t events = 1'000'000;
    int clients = 4;
    std::string collector = APOGEE_COLLECTOR;
    bool spoolOnly = false;
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (option != "--spool-only" && i + 1 >= argc) {
            std::fprintf(stderr, "apogee_collector_bench: %s needs a value\n", option.c_str());
            return 2;
        }
        if (option == "--spool-only") {
            spoolOnly = true;
            --i;
        } else if (option == "--events")
            events = std::atoll(argv[i + 1]);
        else if (option == "--clients")
            clients = std::atoi(argv[i + 1]);
        else if (option == "--collector")
            collector = argv[i + 1];
        else {
            std::fprintf(
                stderr, "usage: apogee_collector_bench [--events N] [--clients K] [--collector PATH] [--spool-only]\n");
            return 2;
        }
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    apogee::test::RunningClickHouse ch;
    std::string error;
    auto t = Clock::now();
    if (!ch.Start(&error) || !ch.RunFile(std::string(APOGEE_CLICKHOUSE_SQL_DIR) + "/schema.sql", &error)) {
        std::fprintf(stderr, "ClickHouse: %s\n", error.c_str());
        return 1;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("ClickHouse 18.16 up with the schema in %.2f s, %ld KiB resident\n", Since(t), ch.ResidentKiB());
    ch.Query("CREATE TABLE apogee.events_bulk AS apogee.events", &error);

    // The collector, forwarding.
    apogee::test::ChildProcess server;
    const std::string db = ch.folder / "collector.db", portFile = ch.folder / "collector.port";
    std::vector<std::string> serve{
        collector, "serve",          "--db", db, "--port", "0", "--port-file", portFile, "--rate-per-address",
        "0",       "--rate-per-key", "0"};
    if (!spoolOnly) {
        serve.push_back("--sink");
        serve.push_back(ch.SinkUrl());
    }
    server.Start(serve, ch.folder / "collector.log");
    for (int i = 0; i < 500 && ReadFile(portFile).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string url = "http://127.0.0.1:" + std::to_string(std::atoi(ReadFile(portFile).c_str())) + "/collect";

    const int64_t perClient = events / clients;
    events = perClient * clients;
    std::atomic<int64_t> refused{0};
    std::atomic<long> peakKiB{0};
    std::atomic<bool> sampling{true};
    std::thread sampler([&] {
        while (sampling) {
            peakKiB = std::max(peakKiB.load(), StatusKiB(server.Pid(), "VmHWM:"));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    apogee::ClickHouseSink sink(ch.Target());
    t = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            CURL* curl = curl_easy_init();
            curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/plain");
            headers = curl_slist_append(headers, "Expect:");
            std::string body;
            for (int64_t seq = 1; seq <= perClient; seq += 500) {
                body = "{\"schema\":1,\"dropped\":0,\"events\":[";
                for (int64_t s = seq; s < seq + 500 && s <= perClient; ++s) {
                    if (s != seq) body += ',';
                    body += GameRecord(c, s);
                }
                body += "]}";
                curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
                curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
                curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
                curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
                curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
                long status = 0;
                if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
                if (status != 200) ++refused;
            }
            curl_slist_free_all(headers);
            curl_easy_cleanup(curl);
        });
    for (auto& th : threads) th.join();
    const double answered = Since(t);
    if (spoolOnly) {
        std::printf("into the spool only (no forwarding): %lld events in %.2f s (%.0f events/s), peak %ld KiB\n",
                    static_cast<long long>(events), answered, events / answered, StatusKiB(server.Pid(), "VmHWM:"));
        sampling = false;
        sampler.join();
        server.Stop();
        return 0;
    }
    while (Count(sink, "events") < events && Since(t) < 1200)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double forwarded = Since(t);
    sampling = false;
    sampler.join();
    const long collectorPeak = std::max(peakKiB.load(), StatusKiB(server.Pid(), "VmHWM:"));
    std::printf(
        "through the collector: %lld events from %d clients, %lld batches refused; all answered in %.2f s "
        "(%.0f events/s into the spool), all in ClickHouse in %.2f s (%.0f events/s)\n",
        static_cast<long long>(events), clients, static_cast<long long>(refused.load()), answered, events / answered,
        forwarded, events / forwarded);
    std::printf("collector peak resident memory: %ld KiB (%.1f MiB)\n", collectorPeak, collectorPeak / 1024.0);
    // Stopping checkpoints the spool's write-ahead log into the database: give it its time.
    t = Clock::now();
    const int stopped = server.Stop(300);
    std::printf("collector stopped (exit %d) in %.2f s; spool %.1f MiB, its write-ahead log %.1f MiB\n", stopped,
                Since(t), FileMiB(db), FileMiB(db + "-wal"));

    // The reference: the same records straight into ClickHouse in 100k-row blocks, as the rows
    // the forwarder sends (the text is made outside the timing).
    std::vector<apogee::CollectorStore::SpooledEvent> rows;
    double bulkTime = 0;
    for (int c = 0; c < clients; ++c)
        for (int64_t seq = 1; seq <= perClient; ++seq) {
            apogee::CollectorStore::SpooledEvent row;
            std::string why;
            apogee::AnalyticsRecord::Parse(GameRecord(c, seq), row.record, why);
            rows.push_back(std::move(row));
            if (rows.size() == 100'000 || (c == clients - 1 && seq == perClient)) {
                const std::string block = apogee::ClickHouseSink::EventsJsonEachRow(rows);
                rows.clear();
                const auto b = Clock::now();
                const auto r = sink.Query(std::string("INSERT INTO apogee.events_bulk (") +
                                              apogee::ClickHouseSink::kEventColumns + ") FORMAT JSONEachRow",
                                          block);
                bulkTime += Since(b);
                if (!r.ok) std::fprintf(stderr, "bulk insert: %s\n", r.error.c_str());
            }
        }
    const double bulk = bulkTime;
    std::printf(
        "bulk insert straight into ClickHouse: %lld events in %.2f s (%.0f events/s; text made outside the "
        "timing); through the collector at %.2f of that rate\n",
        static_cast<long long>(Count(sink, "events_bulk")), bulk, events / bulk, bulk / forwarded);
    std::printf("ClickHouse resident memory after both: %ld KiB\n", ch.ResidentKiB());

    // The report over the whole spool, in its own process: time and peak memory.
    t = Clock::now();
    // posix_spawn, not fork: a forked copy of this program would count its memory as the report's.
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> reportArgs{collector, "report", "--db", db};
    std::vector<char*> reportArgv;
    for (std::string& a : reportArgs) reportArgv.push_back(a.data());
    reportArgv.push_back(nullptr);
    posix_spawn(&pid, collector.c_str(), &actions, nullptr, reportArgv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Its own peak (VmHWM of its process after exec), read while it runs.
    long reportPeak = 0;
    int status = 0;
    const std::string cmdline = "/proc/" + std::to_string(pid) + "/cmdline";
    while (waitpid(pid, &status, WNOHANG) == 0) {
        // Only once it runs the report: before its exec it shares this program's memory.
        const std::string args = ReadFile(cmdline);
        if (args.find(std::string("report") + '\0') != std::string::npos)
            reportPeak = std::max(reportPeak, StatusKiB(pid, "VmHWM:"));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::printf("report over the %lld-event spool: %.2f s, peak resident memory %ld KiB (%.1f MiB)\n",
                static_cast<long long>(events), Since(t), reportPeak, reportPeak / 1024.0);
    const auto funnel = sink.Query(ReadFile(std::string(APOGEE_CLICKHOUSE_SQL_DIR) + "/funnel.sql"));
    t = Clock::now();
    sink.Query(ReadFile(std::string(APOGEE_CLICKHOUSE_SQL_DIR) + "/funnel.sql"));
    std::printf("funnel.sql in ClickHouse over %lld events: %.2f s\n", static_cast<long long>(events), Since(t));
    return refused.load() == 0 && funnel.ok ? 0 : 1;
}

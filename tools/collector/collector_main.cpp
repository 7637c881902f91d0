// apogee_collector: receives the game's analytics batches and reports the level funnel.
//
//   apogee_collector serve --db analytics.db [--host 127.0.0.1] [--port 8787] [--port-file FILE]
//       stores every batch POSTed to http://HOST:PORT/ (any path) until SIGINT or SIGTERM;
//       --port 0 picks a free port, written to --port-file once listening
//   apogee_collector report --db analytics.db
//       per level: starts, completions, fails, retries and the completion rate
//   apogee_collector events --db analytics.db
//       every stored record, one JSON line each, in the order they first arrived
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "collector/collector_serve.h"
#include "collector/collector_store.h"
#include "collector/level_funnel.h"

namespace {

constexpr const char* kUsage =
    "usage: apogee_collector serve --db FILE [--host HOST] [--port PORT] [--port-file FILE]\n"
    "                              [--write-key-file FILE] [--sink clickhouse://HOST:PORT/DB?table=T]\n"
    "                              [--sink-credentials-file FILE] (serve --help: every option)\n"
    "       apogee_collector report --db FILE\n"
    "       apogee_collector events --db FILE\n";

// Opens the database a reading command names; null (the reason printed) when it does not exist
// or is not the collector's.
std::unique_ptr<apogee::CollectorStore> OpenToRead(const char* command, const char* summary, int argc, char** argv,
                                                   int& exitCode) {
    std::string db;
    apogee::CommandLine cl(std::string("apogee_collector ") + command, summary);
    cl.Text("--db", "FILE", &db, "the collector's SQLite database");
    if (const auto result = cl.Parse(argc, argv); result != apogee::CommandLine::Result::Run) {
        exitCode = apogee::CommandLine::ExitCode(result);
        return nullptr;
    }
    exitCode = 1;
    if (db.empty()) {
        std::fprintf(stderr, "apogee_collector %s: --db FILE is required\n%s", command, kUsage);
        exitCode = 2;
        return nullptr;
    }
    if (std::FILE* f = std::fopen(db.c_str(), "rb")) {
        std::fclose(f);
    } else {
        std::fprintf(stderr, "apogee_collector: %s does not exist\n", db.c_str());
        return nullptr;
    }
    std::string error;
    auto store = apogee::CollectorStore::Open(db, &error);
    if (!store) std::fprintf(stderr, "apogee_collector: %s\n", error.c_str());
    return store;
}

int Report(int argc, char** argv) {
    int exitCode = 0;
    const auto store = OpenToRead("report", "Prints the level funnel of a collector database.", argc, argv, exitCode);
    if (!store) return exitCode;
    // Counted by SQLite: memory does not grow with the number of records.
    const auto dropped = store->DroppedOnDevices();
    const std::string droppedText =
        dropped ? std::to_string(*dropped) : std::string("more than 9223372036854775807 (the sum overflows)");
    std::printf(
        "%lld events from %lld sessions and %lld installs in %lld batches; %s dropped on devices before "
        "sending\n\n",
        static_cast<long long>(store->EventCount()), static_cast<long long>(store->Sessions()),
        static_cast<long long>(store->Installs()), static_cast<long long>(store->Batches()), droppedText.c_str());
    std::fputs(apogee::LevelFunnel::Format(store->Funnel()).c_str(), stdout);
    return dropped ? 0 : 1;
}

int Events(int argc, char** argv) {
    int exitCode = 0;
    const auto store =
        OpenToRead("events", "Prints every stored record, one JSON line each, in arrival order.", argc, argv, exitCode);
    if (!store) return exitCode;
    // One record at a time; the JSON escapes control characters.
    store->ForEachEvent([](const apogee::AnalyticsRecord& e) { std::printf("%s\n", e.ToJson().c_str()); });
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "serve") return apogee::CollectorServe(argc - 1, argv + 1);
    if (command == "report") return Report(argc - 1, argv + 1);
    if (command == "events") return Events(argc - 1, argv + 1);
    if (command == "--help" || command == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::fprintf(stderr, "apogee_collector: %s\n%s",
                 command.empty() ? "a command is needed" : ("unknown command \"" + std::string(command) + "\"").c_str(),
                 kUsage);
    return 2;
}

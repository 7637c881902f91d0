// apogee_collector: receives the game's analytics batches and reports the level funnel.
//
//   apogee_collector serve --db analytics.db [--host 127.0.0.1] [--port 8787] [--port-file FILE]
//       stores every batch POSTed to http://HOST:PORT/ (any path) until SIGINT or SIGTERM;
//       --port 0 picks a free port, written to --port-file once listening
//   apogee_collector report --db analytics.db
//       per level: starts, completions, fails, retries and the completion rate
//   apogee_collector events --db analytics.db
//       every stored record, one JSON line each, in the order they first arrived
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "collector/collector_server.h"
#include "collector/collector_store.h"
#include "collector/level_funnel.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

constexpr const char* kUsage =
    "usage: apogee_collector serve --db FILE [--host HOST] [--port PORT] [--port-file FILE]\n"
    "       apogee_collector report --db FILE\n"
    "       apogee_collector events --db FILE\n";

int Serve(int argc, char** argv) {
    std::string db;
    std::string host = "127.0.0.1";
    std::string portFile;
    int port = 8787;
    apogee::CommandLine cl("apogee_collector serve",
                           "Stores the analytics batches the game POSTs, once per (session, sequence).");
    cl.Text("--db", "FILE", &db, "the collector's SQLite database (created when missing)");
    cl.Text("--host", "HOST", &host, "address to listen on (default 127.0.0.1: this machine only)");
    cl.Int("--port", "PORT", &port, 0, 65535, "port to listen on (default 8787; 0 picks a free one)");
    cl.Text("--port-file", "FILE", &portFile, "write the port here once listening");
    if (const auto result = cl.Parse(argc, argv); result != apogee::CommandLine::Result::Run)
        return apogee::CommandLine::ExitCode(result);
    if (db.empty()) {
        std::fprintf(stderr, "apogee_collector serve: --db FILE is required\n%s", kUsage);
        return 2;
    }
    std::string error;
    auto store = apogee::CollectorStore::Open(db, &error);
    if (!store) {
        std::fprintf(stderr, "apogee_collector: %s\n", error.c_str());
        return 1;
    }
    apogee::CollectorServer server(*store);
    if (!server.Start(host, port, &error)) {
        std::fprintf(stderr, "apogee_collector: %s\n", error.c_str());
        return 1;
    }
    if (!portFile.empty()) {
        // Written whole under another name, then renamed: a reader never sees half a number.
        const std::string temp = portFile + ".tmp";
        std::ofstream(temp) << server.Port() << "\n";
        if (std::rename(temp.c_str(), portFile.c_str()) != 0) {
            std::fprintf(stderr, "apogee_collector: cannot write %s\n", portFile.c_str());
            return 1;
        }
    }
    std::printf("apogee_collector: listening on http://%s:%d/, storing into %s\n", host.c_str(), server.Port(),
                db.c_str());
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) pause();
    server.Stop();
    std::printf("apogee_collector: stopped after %lld requests\n", static_cast<long long>(server.Requests()));
    return 0;
}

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
    const auto events = store->Events();
    std::set<std::string> sessions;
    for (const auto& e : events) sessions.insert(e.session);
    std::printf("%zu events from %zu sessions in %lld batches; %lld dropped on devices before sending\n\n",
                events.size(), sessions.size(), static_cast<long long>(store->Batches()),
                static_cast<long long>(store->DroppedOnDevices()));
    std::fputs(apogee::LevelFunnel::Format(apogee::LevelFunnel::Build(events)).c_str(), stdout);
    return 0;
}

int Events(int argc, char** argv) {
    int exitCode = 0;
    const auto store =
        OpenToRead("events", "Prints every stored record, one JSON line each, in arrival order.", argc, argv, exitCode);
    if (!store) return exitCode;
    for (const auto& e : store->Events()) std::printf("%s\n", e.ToJson().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "serve") return Serve(argc - 1, argv + 1);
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

/*
 * Runs the collector as a long-lived process, from its options to an orderly stop. Setup checks
 * the write key and the sink before it opens the store, then starts the server and, with a sink,
 * the forwarder. Batches arrive through the server into the store, which the forwarder shares by
 * reference, so the store has to outlive both. The main thread then sleeps until a signal handler
 * sets a flag.
 */
#include "collector/collector_serve.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "collector/collector_server.h"
#include "collector/collector_store.h"
#include "collector/spool_forwarder.h"

namespace apogee {
namespace {

// Written by the signal handler and read by the waiting loop: sig_atomic_t allows the write from a
// handler, and volatile makes the loop read it afresh each time.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// The key is the file's first line (surrounding blanks cut); false with the reason when there is
// none or it is too short to be worth checking.
bool ReadWriteKey(const std::string& path, std::string& key, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the write key file " + path;
        return false;
    }
    // An empty file leaves `key` empty, which the length check below refuses.
    std::getline(in, key);
    while (!key.empty() && (key.back() == '\r' || key.back() == ' ' || key.back() == '\t')) key.pop_back();
    while (!key.empty() && (key.front() == ' ' || key.front() == '\t')) key.erase(0, 1);
    // The length is taken after the trimming, so two blanks, 16 letters and a '\r' count as 16 and
    // pass. The caller exits on failure, so the refused text left in `key` is not used.
    if (key.size() < 16 || key.size() > 256) {
        error = path + ": the write key must be 16 to 256 characters on the first line";
        return false;
    }
    // Only blanks inside the key are left to find here. The cast makes bytes from 0x80 up count as
    // large values, so they are accepted.
    for (const char c : key)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) {
            error = path + ": the write key may not hold blanks or control characters";
            return false;
        }
    return true;
}

}  // namespace

// Returns 2 when --db is missing, 1 when a step of the setup fails and 0 after a stop by signal;
// when parsing ends the run, CommandLine chooses the code.
int CollectorServe(int argc, char** argv) {
    std::string db;
    std::string host = "127.0.0.1";
    std::string portFile;
    std::string keyFile;
    std::string sink;
    std::string credentialsFile;
    int port = 8787;
    float keepHours = 24;
    float addressRate = 20;
    float keyRate = 5000;
    int perAddress = 32;
    CollectorOptions options;
    CommandLine cl("apogee_collector serve",
                   "Stores the analytics batches the game POSTs, once per (session, sequence); with --sink, "
                   "forwards them to ClickHouse.");
    cl.Text("--db", "FILE", &db, "the collector's SQLite database, the spool with --sink (created when missing)");
    cl.Text("--host", "HOST", &host, "address to listen on (default 127.0.0.1; 0.0.0.0 to serve players)");
    cl.Int("--port", "PORT", &port, 0, 65535, "port to listen on (default 8787; 0 picks a free one)");
    cl.Text("--port-file", "FILE", &portFile, "write the port here once listening");
    cl.Text("--write-key-file", "FILE", &keyFile,
            "the game's write key (first line); batches without it are answered 401");
    cl.Text("--sink", "URL", &sink, "forward to clickhouse://HOST:PORT/DATABASE?table=TABLE");
    cl.Text("--sink-credentials-file", "FILE", &credentialsFile,
            "ClickHouse user=... and password=... lines (default: APOGEE_CLICKHOUSE_USER/_PASSWORD)");
    cl.Float("--spool-keep-hours", "H", &keepHours, 0, 24 * 365,
             "keep forwarded records this long for duplicate checks and report (default 24)");
    cl.Float("--rate-per-address", "N", &addressRate, 0, 1e6, "requests per second per address (default 20; 0: none)");
    cl.Float("--rate-per-key", "N", &keyRate, 0, 1e7, "requests per second per write key (default 5000; 0: none)");
    cl.Int("--connections-per-address", "N", &perAddress, 1, 100000, "open connections per address (default 32)");
    if (const auto result = cl.Parse(argc, argv); result != CommandLine::Result::Run)
        return CommandLine::ExitCode(result);
    if (db.empty()) {
        std::fprintf(stderr, "apogee_collector serve: --db FILE is required\n%s\n", cl.Usage().c_str());
        return 2;
    }
    std::string error;
    // Without a key file options.writeKey stays empty, and the server then takes batches with no
    // key check.
    if (!keyFile.empty() && !ReadWriteKey(keyFile, options.writeKey, error)) {
        std::fprintf(stderr, "apogee_collector: %s\n", error.c_str());
        return 1;
    }
    // Stays empty without --sink, which later decides whether a forwarder is made. A bad URL or
    // credentials file ends the run here, before the database is opened or the port taken.
    std::optional<ClickHouseTarget> target;
    if (!sink.empty()) {
        target = ClickHouseTarget::Parse(sink, &error);
        if (!target || !target->LoadCredentials(credentialsFile, &error)) {
            std::fprintf(stderr, "apogee_collector: %s\n", error.c_str());
            return 1;
        }
    }
    options.addressPerSecond = addressRate;
    // The burst is five seconds' worth of requests for an address and four for a key: the defaults
    // of 20 and 5000 per second give 100 and 20000.
    options.addressBurst = addressRate * 5;
    options.keyPerSecond = keyRate;
    options.keyBurst = keyRate * 4;
    options.limits.maxConnectionsPerAddress = perAddress;
    auto store = CollectorStore::Open(db, &error);
    if (!store) {
        std::fprintf(stderr, "apogee_collector: %s\n", error.c_str());
        return 1;
    }
    // Declared after the store it refers to, so on an early return it is destroyed, and thereby
    // stopped, first.
    CollectorServer server(*store, options);
    if (!server.Start(host, port, &error)) {
        std::fprintf(stderr, "apogee_collector: %s\n", error.c_str());
        return 1;
    }
    // Made only once the server listens, so a port that cannot be taken ends the run before any
    // forwarding. Being declared last, it also goes before the store on an early return.
    std::unique_ptr<SpoolForwarder> forwarder;
    if (target) {
        SpoolForwarderDef def;
        // --spool-keep-hours is in hours: 24 gives 86400 seconds. The option has an effect only
        // with a sink.
        def.keepSeconds = keepHours * 3600.0;
        forwarder = std::make_unique<SpoolForwarder>(*store, *target, def);
    }
    // Comes after Start because with --port 0 the real number is known only then.
    if (!portFile.empty()) {
        // Written whole under another name, then renamed: a reader never sees half a number.
        const std::string temp = portFile + ".tmp";
        std::ofstream(temp) << server.Port() << "\n";
        if (std::rename(temp.c_str(), portFile.c_str()) != 0) {
            std::fprintf(stderr, "apogee_collector: cannot write %s\n", portFile.c_str());
            return 1;
        }
    }
    std::printf("apogee_collector: listening on http://%s:%d/, storing into %s%s%s\n", host.c_str(), server.Port(),
                db.c_str(), target ? ", forwarding to " : "", target ? sink.c_str() : "");
    // When stdout is a pipe or a file it is buffered, and whoever waits for this line would not
    // see it until exit.
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) pause();
    // The server stops first, so no new batches come in while the forwarder is taken down; the
    // store is still open for both. Requests() can still be read afterwards, because the count
    // does not live in the listener.
    server.Stop();
    forwarder.reset();
    std::printf("apogee_collector: stopped after %lld requests\n", static_cast<long long>(server.Requests()));
    return 0;
}

}  // namespace apogee

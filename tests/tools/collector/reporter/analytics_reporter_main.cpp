// analytics_reporter FOLDER URL SESSION: the kill test's child. Reports through the native
// analytics backend (queue in FOLDER, uploads to URL) as fast as it can until it is killed, and
// writes the sequence number of each report the queue accepted to stdout, one line each, only
// after Report returned (the record is committed by then).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "platform/analytics/native_analytics.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: analytics_reporter FOLDER URL SESSION\n");
        return 2;
    }
    bool lost = false;
    apogee::NativeAnalyticsDef def;
    def.folder = argv[1];
    def.url = argv[2];
    def.session = argv[3];
    def.platform = "headless";
    def.build = "kill-test";
    def.interval = 0.002;
    def.maxBackoff = 0.01;
    def.batchEvents = 50;  // many small batches: more moments between a send and its answer
    // The cap is not what is tested here: nothing may go for want of room.
    def.limits = {.maxEvents = 1'000'000'000, .maxBytes = int64_t{1} << 40};
    def.log = [&lost](apogee::LogLevel, std::string_view text) {
        if (text.find("could not be queued") != std::string_view::npos) lost = true;
    };
    apogee::NativeAnalytics analytics(def);
    if (!analytics.Durable()) return 1;
    for (int i = 1;; ++i) {
        lost = false;
        analytics.Report({.sdk = "level", .event = "level_start", .level = std::to_string(i)});
        if (!lost) {
            std::printf("%lld\n", static_cast<long long>(analytics.LastSeq()));
            std::fflush(stdout);
        }
        // A pause for the uploader, so kills land in its sends and removals as well.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

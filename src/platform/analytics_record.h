#pragma once
// AnalyticsRecord: what one analytics report becomes on its way to the collector, and the JSON
// the backends queue and send (the native SQLite queue and the browser's localStorage queue
// write the same text). A record names no player and no device: a random session id per launch,
// a sequence number within it, the client's UTC time, the build and the platform.
//
// Record (one line of compact JSON, keys in this order):
//   {"session":"9f3c...","seq":3,"sdk":"level","event":"level_start","level":"1","attempt":0,
//    "time":1766553600000,"build":"4b45537","platform":"linux"}
// Batch (the body of one POST):
//   {"schema":1,"dropped":0,"events":[<record>,...]}
// `dropped` counts the records the capped queue let go since the last batch the collector took.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/platform_services.h"

namespace apogee {

struct AnalyticsRecord {
    std::string session;
    int64_t seq = 0;
    std::string sdk;
    std::string event;
    std::string level;
    int attempt = 0;
    int64_t timeMs = 0;  // client time, UTC milliseconds since 1970
    std::string build;
    std::string platform;

    static AnalyticsRecord From(const AnalyticsReport& report, std::string_view session, int64_t seq, int64_t timeMs,
                                std::string_view build, std::string_view platform);
    std::string ToJson() const;
    // Reads one record; false (with `error` naming the field) when the text is not one.
    static bool Parse(std::string_view json, AnalyticsRecord& out, std::string& error);
};

namespace analytics {

inline constexpr int kBatchSchema = 1;
// Queue caps and the batch size, the same natively and in the browser.
inline constexpr int64_t kMaxQueuedEvents = 10'000;
inline constexpr int64_t kMaxQueuedBytes = 1 << 20;
inline constexpr int kMaxBatchEvents = 500;
// The uploaders' timing, the same natively and in the browser: while records wait, a round at
// most every 8 s; after failures the wait doubles up to 5 minutes.
inline constexpr double kRoundIntervalSeconds = 8.0;
inline constexpr double kMaxBackoffSeconds = 300.0;

// 32 lowercase hex digits from the system's random source; new for every launch.
std::string NewSessionId();
int64_t NowUtcMs();
// The body of one POST from queued record texts (each already a JSON object).
std::string BatchJson(const std::vector<std::string>& records, int64_t dropped);
// True for http:// and https:// URLs with a host; anything else is not sent to.
bool IsCollectorUrl(std::string_view url);
// The warning for a refused collector URL (one line, the URL quoted).
std::string RefusedUrlLine(std::string_view url);
// Set when the program was configured (the APOGEE_BUILD_VERSION and APOGEE_ANALYTICS_URL cache
// variables); the URL is empty unless a build names one.
const char* BuildVersion();
const char* BuiltInCollectorUrl();

}  // namespace analytics
}  // namespace apogee

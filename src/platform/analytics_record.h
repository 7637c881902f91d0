#pragma once
// AnalyticsRecord: what one analytics report becomes on its way to the collector, and the JSON
// the backends queue and send (the native SQLite queue and the browser's localStorage queue
// write the same text). A record names no person and no device: a random session id per launch,
// a random install id made at the first start and kept in the game's data folder (gone with the
// data), a sequence number within the session, the client's UTC time, the app version and
// build, the platform, a coarse OS name, the UI language, and a level's play time on its finish.
//
// Record (one line of compact JSON, keys in this order):
//   {"session":"9f3c...","seq":3,"sdk":"level","event":"level_start","level":"1","attempt":0,
//    "time":1766553600000,"build":"4b45537","platform":"linux","install":"a41c...",
//    "version":"0.4.0","os":"linux","lang":"en-GB","play_ms":0}
// The last five keys came later: a record without them (queued by an older build) still reads,
// with them empty or 0.
//
// Limits (Parse refuses a record past them, naming the field): text fields printable, no control
// bytes, at most kMaxFieldBytes (the session and install ids 64, the language 35); seq 1 to 2^53
// (exact in JavaScript), attempt 0 to 1,000,000, time 0 to year 2200, play_ms 0 to a week. A
// number too large for 64 bits is refused, never wrapped.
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
    std::string install;
    std::string version;
    std::string os;
    std::string lang;
    int64_t playMs = 0;  // first touch to finish, on a level's complete or fail record

    // What does not change within a launch.
    struct Context {
        std::string_view session, build, platform, install, version, os, lang;
    };
    static AnalyticsRecord From(const AnalyticsReport& report, const Context& context, int64_t seq, int64_t timeMs);
    static AnalyticsRecord From(const AnalyticsReport& report, std::string_view session, int64_t seq, int64_t timeMs,
                                std::string_view build, std::string_view platform);
    std::string ToJson() const;
    // Reads one record; false (with `error` naming the field) when the text is not one.
    static bool Parse(std::string_view json, AnalyticsRecord& out, std::string& error);
};

namespace analytics {

inline constexpr int kBatchSchema = 1;
inline constexpr size_t kMaxFieldBytes = 128;
inline constexpr int64_t kMaxSeq = (int64_t{1} << 53) - 1;
inline constexpr int64_t kMaxAttempt = 1'000'000;
inline constexpr int64_t kMaxTimeMs = 7'258'118'400'000;  // 2200-01-01
inline constexpr int64_t kMaxPlayMs = 7 * 86'400'000LL;
inline constexpr int64_t kMaxDropped = 1'000'000'000;  // in one batch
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
// The project's version (APOGEE_APP_VERSION, from the CMake project), e.g. "0.4.0".
const char* AppVersion();
// A coarse OS name: "linux", "windows", "macos", "android", "ios" or "other".
const char* CoarseOs();
// The UI language from the environment (LC_ALL, LC_MESSAGES, LANG) as a BCP 47 tag cut to
// language and region ("en-GB"); "und" when none is set or it is "C"/"POSIX".
std::string UiLanguageFromEnvironment();
// A locale name ("en_GB.UTF-8", "pt-BR", "C") as such a tag ("en-GB", "pt-BR", "und").
std::string LanguageTag(std::string_view locale);
const char* BuiltInCollectorUrl();

}  // namespace analytics
}  // namespace apogee

#include "platform/analytics_record.h"

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/quoted_input.h"

#ifndef APOGEE_BUILD_VERSION
#define APOGEE_BUILD_VERSION "dev"
#endif
#ifndef APOGEE_ANALYTICS_URL
#define APOGEE_ANALYTICS_URL ""
#endif

namespace apogee {
namespace {
using json = nlohmann::ordered_json;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}
}  // namespace

AnalyticsRecord AnalyticsRecord::From(const AnalyticsReport& report, std::string_view session, int64_t seq,
                                      int64_t timeMs, std::string_view build, std::string_view platform) {
    AnalyticsRecord r;
    r.session = session;
    r.seq = seq;
    r.sdk = report.sdk;
    r.event = report.event;
    r.level = report.level;
    r.attempt = report.attempt;
    r.timeMs = timeMs;
    r.build = build;
    r.platform = platform;
    return r;
}

std::string AnalyticsRecord::ToJson() const {
    json j;
    j["session"] = session;
    j["seq"] = seq;
    j["sdk"] = sdk;
    j["event"] = event;
    j["level"] = level;
    j["attempt"] = attempt;
    j["time"] = timeMs;
    j["build"] = build;
    j["platform"] = platform;
    // Text from the game is not trusted to be UTF-8: bad bytes become U+FFFD instead of throwing.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool AnalyticsRecord::Parse(std::string_view text, AnalyticsRecord& out, std::string& error) {
    const json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    struct Text {
        const char* key;
        std::string* into;
    };
    const Text texts[] = {{"session", &out.session}, {"sdk", &out.sdk},     {"event", &out.event},
                          {"level", &out.level},     {"build", &out.build}, {"platform", &out.platform}};
    for (const Text& t : texts) {
        const auto it = j.find(t.key);
        if (it == j.end() || !it->is_string()) {
            error = std::string("\"") + t.key + "\" is missing or not text";
            return false;
        }
        *t.into = it->get<std::string>();
    }
    struct Number {
        const char* key;
        int64_t* into;
    };
    int64_t attempt = 0;
    const Number numbers[] = {{"seq", &out.seq}, {"attempt", &attempt}, {"time", &out.timeMs}};
    for (const Number& n : numbers) {
        const auto it = j.find(n.key);
        if (it == j.end() || !it->is_number_integer()) {
            error = std::string("\"") + n.key + "\" is missing or not a whole number";
            return false;
        }
        *n.into = it->get<int64_t>();
    }
    if (out.session.empty() || out.session.size() > 64) {
        error = "\"session\" must be 1 to 64 characters";
        return false;
    }
    if (out.seq < 1) {
        error = "\"seq\" must be 1 or more";
        return false;
    }
    if (attempt < INT32_MIN || attempt > INT32_MAX) {
        error = "\"attempt\" is out of range";
        return false;
    }
    out.attempt = static_cast<int>(attempt);
    return true;
}

namespace analytics {

std::string NewSessionId() {
    std::random_device device;
    char text[33];
    for (int i = 0; i < 4; ++i) std::snprintf(text + i * 8, 9, "%08x", static_cast<unsigned>(device()));
    return std::string(text, 32);
}

int64_t NowUtcMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string BatchJson(const std::vector<std::string>& records, int64_t dropped) {
    std::string body =
        "{\"schema\":" + std::to_string(kBatchSchema) + ",\"dropped\":" + std::to_string(dropped) + ",\"events\":[";
    for (size_t i = 0; i < records.size(); ++i) {
        if (i) body += ',';
        body += records[i];
    }
    body += "]}";
    return body;
}

bool IsCollectorUrl(std::string_view url) {
    std::string_view rest;
    if (StartsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else if (StartsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else
        return false;
    // A host must follow; no blanks or control characters anywhere in the URL.
    if (rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#' || rest[0] == ':') return false;
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

std::string RefusedUrlLine(std::string_view url) {
    return "Analytics: the collector URL " + QuoteInput(url) +
           " is refused (only http:// and https:// URLs are sent to); events stay queued on this device";
}

const char* BuildVersion() { return APOGEE_BUILD_VERSION; }
const char* BuiltInCollectorUrl() { return APOGEE_ANALYTICS_URL; }

}  // namespace analytics
}  // namespace apogee

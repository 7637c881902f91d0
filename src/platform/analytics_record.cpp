/*
 * Builds analytics records, turns them into JSON and back, and supplies values to fill them with.
 * On the way out, From copies a report and its context, ToJson writes one line, and BatchJson
 * joins such lines into a request body without parsing them. On the way in, Parse hands the parsed
 * text to ParseAnalyticsRecord, which checks types, lengths and ranges; the way out does not check
 * them. The remaining helpers deal with ids, time, URLs, versions, the system and the language,
 * and keep no state between calls.
 */
#include "platform/analytics_record.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/quoted_input.h"
#include "platform/analytics_record_json.h"

#ifndef APOGEE_BUILD_VERSION
#define APOGEE_BUILD_VERSION "dev"
#endif
#ifndef APOGEE_APP_VERSION
#define APOGEE_APP_VERSION "0.0.0"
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

AnalyticsRecord AnalyticsRecord::From(const AnalyticsReport& report, const Context& context, int64_t seq,
                                      int64_t timeMs) {
    AnalyticsRecord r;
    r.session = context.session;
    r.seq = seq;
    r.sdk = report.sdk;
    r.event = report.event;
    r.level = report.level;
    r.attempt = report.attempt;
    r.timeMs = timeMs;
    r.build = context.build;
    r.platform = context.platform;
    r.install = context.install;
    r.version = context.version;
    r.os = context.os;
    r.lang = context.lang;
    r.playMs = report.playMs;
    return r;
}

// Leaves install, version, os and lang as a new Context has them.
AnalyticsRecord AnalyticsRecord::From(const AnalyticsReport& report, std::string_view session, int64_t seq,
                                      int64_t timeMs, std::string_view build, std::string_view platform) {
    Context context;
    context.session = session;
    context.build = build;
    context.platform = platform;
    return From(report, context, seq, timeMs);
}

std::string AnalyticsRecord::ToJson() const {
    // The ordered type keeps the keys in the order set here. With no indent, and with line breaks
    // inside text escaped, a record stays on a single line, which DumpQueue relies on.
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
    j["install"] = install;
    j["version"] = version;
    j["os"] = os;
    j["lang"] = lang;
    j["play_ms"] = playMs;
    // Text from the game is not trusted to be UTF-8: bad bytes become U+FFFD instead of throwing.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool AnalyticsRecord::Parse(std::string_view text, AnalyticsRecord& out, std::string& error) {
    // With exceptions off, broken text gives a discarded value; that is no object, so the caller
    // gets "not a JSON object".
    const nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    return ParseAnalyticsRecord(j, out, error);
}

// Fields are written as they pass, so after a false return the output may be half filled and must
// not be used. The first problem ends the check, and keys not listed below are ignored.
bool ParseAnalyticsRecord(const nlohmann::json& j, AnalyticsRecord& out, std::string& error) {
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    const auto fail = [&error](const char* key, const std::string& why) {
        error = std::string("\"") + key + "\" " + why;
        return false;
    };
    struct Text {
        const char* key;
        std::string* into;
        size_t maxBytes;
        bool required;
    };
    const Text texts[] = {{"session", &out.session, 64, true},
                          {"sdk", &out.sdk, analytics::kMaxFieldBytes, true},
                          {"event", &out.event, analytics::kMaxFieldBytes, true},
                          {"level", &out.level, analytics::kMaxFieldBytes, true},
                          {"build", &out.build, analytics::kMaxFieldBytes, true},
                          {"platform", &out.platform, analytics::kMaxFieldBytes, true},
                          {"install", &out.install, 64, false},
                          {"version", &out.version, analytics::kMaxFieldBytes, false},
                          {"os", &out.os, analytics::kMaxFieldBytes, false},
                          {"lang", &out.lang, 35, false}};
    for (const Text& t : texts) {
        const auto it = j.find(t.key);
        // Cleared so that a reused output does not keep an earlier record's value. An optional key
        // that is present must still pass the checks below.
        if (it == j.end() && !t.required) {
            t.into->clear();
            continue;
        }
        if (it == j.end() || !it->is_string()) return fail(t.key, "is missing or not text");
        const std::string& value = it->get_ref<const std::string&>();
        // The limit counts bytes, not characters: 40 two-byte letters count as 80.
        if (value.size() > t.maxBytes)
            return fail(t.key, "is " + std::to_string(value.size()) + " bytes long, at most " +
                                   std::to_string(t.maxBytes) + " are taken");
        // The cast keeps UTF-8 bytes of 0x80 and up from turning negative and passing for control
        // characters.
        for (const char c : value)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return fail(t.key, "holds a control character");
        *t.into = value;
    }
    struct Number {
        const char* key;
        int64_t* into;
        int64_t min, max;
        bool required;
    };
    // The record holds this as an int while the table writes int64_t, so it is narrowed at the
    // end, after its range check.
    int64_t attempt = 0;
    const Number numbers[] = {{"seq", &out.seq, 1, analytics::kMaxSeq, true},
                              {"attempt", &attempt, 0, analytics::kMaxAttempt, true},
                              {"time", &out.timeMs, 0, analytics::kMaxTimeMs, true},
                              {"play_ms", &out.playMs, 0, analytics::kMaxPlayMs, false}};
    for (const Number& n : numbers) {
        const auto it = j.find(n.key);
        if (it == j.end() && !n.required) {
            *n.into = 0;
            continue;
        }
        // A float fails even when its value is whole, such as 3.0.
        if (it == j.end() || !it->is_number_integer()) return fail(n.key, "is missing or not a whole number");
        // An unsigned value past 2^63 - 1 would wrap to a negative one when read as signed.
        const bool fits = !it->is_number_unsigned() || it->get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX);
        const int64_t value = fits ? it->get<int64_t>() : INT64_MAX;
        if (!fits || value < n.min || value > n.max)
            return fail(n.key, "must be " + std::to_string(n.min) + " to " + std::to_string(n.max));
        *n.into = value;
    }
    // The table sets only an upper length, so an empty session gets this far.
    if (out.session.empty()) return fail("session", "must be 1 to 64 characters");
    out.attempt = static_cast<int>(attempt);
    return true;
}

namespace analytics {

std::string NewSessionId() {
    std::random_device device;
    char text[33];
    // Each of the four draws writes 8 lower-case hex digits. Its end mark is overwritten by the
    // next draw, and the last one lands in text[32], hence 33 bytes. IsId in install_id.cpp
    // expects just this shape, so the two must change together.
    for (int i = 0; i < 4; ++i) std::snprintf(text + i * 8, 9, "%08x", static_cast<unsigned>(device()));
    return std::string(text, 32);
}

// Wall-clock time, which can jump when the system clock is set; seq gives the order within a
// session.
int64_t NowUtcMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Records are pasted in unchanged, so each must already be valid JSON. Records a and b with 2
// dropped end the body as "dropped":2,"events":[a,b]}.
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
const char* AppVersion() { return APOGEE_APP_VERSION; }

// Chosen at compile time. Android is tested before Linux because __linux__ is defined there too,
// and iOS before the general Apple case for the same reason.
const char* CoarseOs() {
#if defined(__ANDROID__)
    return "android";
#elif defined(__APPLE__) && defined(__ENVIRONMENT_IPHONE_OS_VERSION_MIN_REQUIRED__)
    return "ios";
#elif defined(__APPLE__)
    return "macos";
#elif defined(_WIN32)
    return "windows";
#elif defined(__linux__)
    return "linux";
#else
    return "other";
#endif
}

// The first variable that is set and not empty decides, even if it names no language: LC_ALL=C
// gives "und" whatever LANG holds.
std::string UiLanguageFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        return LanguageTag(value);
    }
    return "und";
}

std::string LanguageTag(std::string_view locale) {
    // "en_GB.UTF-8@euro" -> "en-GB": the language (2-3 letters) and a region (2 letters or 3
    // digits), nothing finer, so the tag says no more about a player than a country would.
    const std::string_view base = locale.substr(0, locale.find_first_of(".@"));
    // Only the first separator cuts: "zh_Hant_TW" leaves "Hant_TW" as the region, which fits
    // neither form below, so the tag is just "zh".
    const size_t cut = base.find_first_of("_-");
    const std::string_view language = base.substr(0, cut);
    const std::string_view region = cut == std::string_view::npos ? std::string_view() : base.substr(cut + 1);
    const auto all = [](std::string_view text, int (*is)(int)) {
        for (const char c : text)
            if (!is(static_cast<unsigned char>(c))) return false;
        return true;
    };
    if (language.size() < 2 || language.size() > 3 || !all(language, std::isalpha)) return "und";
    std::string tag;
    for (const char c : language) tag += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if ((region.size() == 2 && all(region, std::isalpha)) || (region.size() == 3 && all(region, std::isdigit))) {
        tag += '-';
        for (const char c : region) tag += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return tag;
}
const char* BuiltInCollectorUrl() { return APOGEE_ANALYTICS_URL; }

}  // namespace analytics
}  // namespace apogee

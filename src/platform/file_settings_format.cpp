// The settings file's text: the JSON a store writes and the checks a start applies to what it
// reads.
#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/core/quoted_input.h"
#include "platform/file_settings_store.h"

namespace apogee {
namespace {

using json = nlohmann::json;

// Parse accepts this number alone, so raising it makes files saved earlier unreadable unless Parse
// learns to take both.
constexpr int kFormatVersion = 1;

}  // namespace

// Leaves `out` untouched on failure and hands back the first bad key through `badKey`, which may
// be null.
bool FileSettingsStore::Serialize(const std::map<std::string, int, std::less<>>& values, std::string& out,
                                  std::string* badKey) {
    json doc = json::object();
    doc["version"] = kFormatVersion;
    json& object = doc["values"] = json::object();
    for (const auto& [key, value] : values) {
        if (!IsValidUtf8(key)) {
            if (badKey) *badKey = key;
            return false;
        }
        object[key] = value;
    }
    // Compact, so the most values fit the read cap. Every key is valid UTF-8 here, so the
    // handler never has anything to replace.
    out = doc.dump(-1, ' ', false, json::error_handler_t::replace);
    out += '\n';
    return true;
}

// All or nothing: `out` is empty after any failure, even when earlier entries were good. Members
// other than "version" and "values" are ignored.
bool FileSettingsStore::Parse(std::string_view text, std::map<std::string, int, std::less<>>& out,
                              std::string& reason) {
    out.clear();
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        reason = "empty";
        return false;
    }
    // The last argument turns exceptions off, so bad text comes back as a discarded value.
    const json doc = json::parse(text.data(), text.data() + text.size(), nullptr, false);
    if (doc.is_discarded()) {
        reason = "not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        reason = "not a JSON object";
        return false;
    }
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer()) {
        reason = "no format version";
        return false;
    }
    // The parser stores non-negative integers as unsigned, so each kind is compared in its own
    // 64-bit type. Narrowing to int first could let 4294967297 wrap to 1 and pass as the known
    // version.
    if (version->is_number_unsigned() ? version->get<std::uint64_t>() != static_cast<std::uint64_t>(kFormatVersion)
                                      : version->get<std::int64_t>() != kFormatVersion) {
        reason = "unknown format version " + version->dump();
        return false;
    }
    const auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) {
        reason = "no \"values\" object";
        return false;
    }
    for (const auto& [key, value] : values->items()) {
        bool inRange = false;
        std::int64_t number = 0;
        // The range is checked before anything is narrowed: 2147483648 is refused here, where a
        // cast to int would turn it negative. Negative numbers take the signed branch, and 3.0 is
        // refused as not an integer.
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            inRange = u <= static_cast<std::uint64_t>(INT_MAX);
            number = static_cast<std::int64_t>(u);
        } else if (value.is_number_integer()) {
            number = value.get<std::int64_t>();
            inRange = number >= INT_MIN && number <= INT_MAX;
        } else {
            reason = "value of " + QuoteInput(key) + " is not an integer";
            out.clear();
            return false;
        }
        if (!inRange) {
            reason = "value of " + QuoteInput(key) + " is out of range";
            out.clear();
            return false;
        }
        out.emplace(key, static_cast<int>(number));
    }
    return true;
}

// Steps from character to character; a length of 0 marks a malformed sequence. Empty text counts
// as valid.
bool FileSettingsStore::IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = Utf8CharLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

}  // namespace apogee

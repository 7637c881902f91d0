// The browser settings store's start-up parsing, built natively over an in-memory localStorage
// that stands in for web_library.js. The input's first byte picks which storage calls the
// browser refuses; the rest is the text the page hands the store ("key<TAB>value" lines). Every
// line whose value is a 32-bit integer in plain decimal is read as exactly that, every other line
// is passed over; a refused read or write leaves the values in memory with one warning; and what
// the store writes back comes back the same to the next start.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "engine/services/engine_log.h"
#include "fuzz_common.h"
#include "platform/web/web_settings_store.h"

namespace {

using namespace apogee;
using Values = std::map<std::string, int, std::less<>>;

// The page's localStorage: full item names to their text.
struct Storage {
    std::map<std::string, std::string> items;
    std::string dump;  // what the next read hands the store, as the page built it
    bool refuseRead = false;
    bool refuseWrite = false;
};
Storage g_storage;

char* Copy(const std::string& text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// What web_library.js would hand over for the current items (every value here was written by the
// store, so each is a decimal integer already).
std::string DumpOfItems(std::string_view prefix) {
    std::string out;
    for (const auto& [key, value] : g_storage.items)
        if (key.compare(0, prefix.size(), prefix) == 0) out += key.substr(prefix.size()) + "\t" + value + "\n";
    return out;
}

// Decimal digits with an optional minus sign, within int's range.
bool PlainInt(std::string_view text, int& value) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = text.substr(negative ? 1 : 0);
    if (digits.empty()) return false;
    long long v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        v = std::min(v * 10 + (c - '0'), 1LL << 40);  // past int either way, never overflowing
    }
    v = negative ? -v : v;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

// The values a start should read from a dump: the store sees the text up to its first NUL.
Values Expected(std::string_view dump) {
    dump = dump.substr(0, dump.find('\0'));
    Values out;
    while (!dump.empty()) {
        const size_t end = std::min(dump.find('\n'), dump.size());
        const std::string_view line = dump.substr(0, end);
        dump.remove_prefix(std::min(end + 1, dump.size()));
        const size_t tab = line.find('\t');
        int value = 0;
        if (tab != std::string_view::npos && PlainInt(line.substr(tab + 1), value))
            out[std::string(line.substr(0, tab))] = value;
    }
    return out;
}

}  // namespace

extern "C" {
char* apogee_storage_dump(const char*) { return g_storage.refuseRead ? nullptr : Copy(g_storage.dump); }
int apogee_storage_set(const char* key, int value) {
    if (g_storage.refuseWrite) return 1;
    g_storage.items[key] = std::to_string(value);
    return 0;
}
int apogee_storage_remove(const char* key) {
    if (g_storage.refuseWrite) return 1;
    g_storage.items.erase(key);
    return 0;
}
int apogee_storage_clear(const char* prefix) {
    if (g_storage.refuseWrite) return 1;
    std::erase_if(g_storage.items, [&](const auto& item) { return item.first.rfind(prefix, 0) == 0; });
    return 0;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ByteReader in(data, size);
    const uint8_t mode = in.U8();
    g_storage = {};
    g_storage.refuseRead = (mode & 1) != 0;
    g_storage.refuseWrite = (mode & 2) != 0;
    g_storage.dump = std::string(in.Rest());

    EngineLog log;
    log.SetConsoleEnabled(false);
    int warnings = 0;
    log.AddSink([&](LogLevel level, std::string_view) { warnings += level == LogLevel::Warning ? 1 : 0; });

    WebSettingsStore store;
    const Values expected = g_storage.refuseRead ? Values{} : Expected(g_storage.dump);
    APOGEE_FUZZ_CHECK(store.Values() == expected, "a start reads every integer line and nothing else");
    store.SetLog(&log);
    APOGEE_FUZZ_CHECK(warnings == (g_storage.refuseRead ? 1 : 0), "a refused read is one warning, given on SetLog");

    // The page's storage holds the items the lines came from.
    for (const auto& [key, value] : expected) g_storage.items[WebSettingsStore::kPrefix + key] = std::to_string(value);

    // Write every value back changed, add one and drop the first: the next start sees exactly that.
    Values written;
    for (const auto& [key, value] : expected) written[key] = value == INT32_MAX ? 0 : value + 1;
    written["Fuzz"] = static_cast<int>(size);
    for (const auto& [key, value] : written) store.SetInt(key, value);
    if (!expected.empty()) {
        store.DeleteKey(expected.begin()->first);
        written.erase(expected.begin()->first);
    }
    APOGEE_FUZZ_CHECK(store.Values() == written, "memory holds every change");
    const bool failed = g_storage.refuseRead || g_storage.refuseWrite;
    APOGEE_FUZZ_CHECK(store.Persistent() == !failed, "a refused call makes the store memory-only");
    APOGEE_FUZZ_CHECK(warnings == (failed ? 1 : 0), "a refusal is one warning for the session");
    if (failed) return 0;

    g_storage.dump = DumpOfItems(WebSettingsStore::kPrefix);
    WebSettingsStore reopened;
    APOGEE_FUZZ_CHECK(reopened.Values() == written, "the next start reads back what was written");
    reopened.DeleteAll();
    APOGEE_FUZZ_CHECK(reopened.Values().empty() && g_storage.items.empty(), "DeleteAll leaves no item behind");
    return 0;
}

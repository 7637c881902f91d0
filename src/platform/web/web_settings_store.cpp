/*
 * Keeps integer settings in memory and mirrors changes to the browser's localStorage. The
 * constructor loads the stored items from one text dump; after that, each changing call updates
 * the in-memory base class first and storage second. The first storage failure sets a flag that
 * stops later writes, so memory carries on alone.
 */
#include "platform/web/web_settings_store.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <utility>

// The browser side lives in web_library.js.
extern "C" {
char* apogee_storage_dump(const char* prefix);
int apogee_storage_set(const char* key, int value);
int apogee_storage_remove(const char* key);
int apogee_storage_clear(const char* prefix);
}

namespace apogee {

WebSettingsStore::WebSettingsStore(EngineLog* log) : m_log(log) {
    char* dump = apogee_storage_dump(kPrefix);
    if (!dump) {
        Failed("read");
        return;
    }
    const std::string text(dump);
    std::free(dump);
    // Each line is a key, a tab and a number: "level", tab, "12" stores 12 under "level". The last
    // line needs no newline.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const size_t tab = text.find('\t', start);
        // The page passes over items that are not numbers; a number outside int's range (or in
        // exponent form, as the page prints 1e21 and up) is passed over here.
        int value = 0;
        if (tab != std::string::npos && tab < end) {
            const char* first = text.data() + tab + 1;
            const char* last = text.data() + end;
            const auto [at, ec] = std::from_chars(first, last, value);
            // The whole field must parse: "12x" stops at the x, short of last, and is skipped.
            if (ec == std::errc() && at == last && first != last) m_values[text.substr(start, tab - start)] = value;
        }
        start = end + 1;
    }
}

void WebSettingsStore::SetLog(EngineLog* log) {
    m_log = log;
    // The exchange empties the held text as it is logged, so a later SetLog does not repeat it.
    if (m_log && !m_pendingWarning.empty()) m_log->Warning(std::exchange(m_pendingWarning, std::string()));
}

void WebSettingsStore::Failed(const char* what) {
    if (m_failed) return;
    m_failed = true;
    std::string line = std::string("WebSettingsStore: localStorage refused to ") + what +
                       "; settings are kept in memory for this session only";
    if (m_log)
        m_log->Warning(line);
    else
        m_pendingWarning = std::move(line);
}

void WebSettingsStore::SetInt(std::string_view key, int value) {
    // Compared before the base call overwrites the old value. Without HasKey, setting a missing
    // key to 0 would look unchanged and never be stored.
    const bool unchanged = HasKey(key) && GetInt(key, 0) == value;
    MemorySettingsStore::SetInt(key, value);
    if (unchanged || m_failed) return;
    const std::string full = kPrefix + std::string(key);
    if (apogee_storage_set(full.c_str(), value) != 0) Failed("write");
}

void WebSettingsStore::DeleteKey(std::string_view key) {
    // Asked before the base call removes the key, since afterwards the answer would be lost.
    const bool had = HasKey(key);
    MemorySettingsStore::DeleteKey(key);
    if (!had || m_failed) return;
    const std::string full = kPrefix + std::string(key);
    if (apogee_storage_remove(full.c_str()) != 0) Failed("delete");
}

void WebSettingsStore::DeleteAll() {
    MemorySettingsStore::DeleteAll();
    // Storage is cleared even when memory is empty, because it may hold items the constructor
    // skipped.
    if (!m_failed && apogee_storage_clear(kPrefix) != 0) Failed("delete");
}

}  // namespace apogee

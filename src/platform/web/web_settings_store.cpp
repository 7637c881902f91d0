#include "platform/web/web_settings_store.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Every key lives under this prefix so the game never reads or clears another page's items.
constexpr const char* kPrefix = "apogee.";

// Returns "key\tvalue\n" lines for the prefixed items (malloc'd), or null when storage is off.
EM_JS(char*, apogee_storage_dump, (const char* prefix), {
    try {
        const p = UTF8ToString(prefix);
        const s = window.localStorage;
        let out = "";
        for (let i = 0; i < s.length; i++) {
            const k = s.key(i);
            if (k !== null && k.startsWith(p)) {
                const v = parseInt(s.getItem(k), 10);
                if (Number.isFinite(v) && k.indexOf("\t") < 0 && k.indexOf("\n") < 0)
                    out += k.substring(p.length) + "\t" + v + "\n";
            }
        }
        const n = lengthBytesUTF8(out) + 1;
        const mem = _malloc(n);
        stringToUTF8(out, mem, n);
        return mem;
    } catch (e) {
        return 0;
    }
});

// 0 on success; 1 when storage refused the write (disabled, quota).
EM_JS(int, apogee_storage_set, (const char* key, int value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), String(value));
        return 0;
    } catch (e) {
        return 1;
    }
});

EM_JS(int, apogee_storage_remove, (const char* key), {
    try {
        window.localStorage.removeItem(UTF8ToString(key));
        return 0;
    } catch (e) {
        return 1;
    }
});

}  // namespace

namespace apogee {

WebSettingsStore::WebSettingsStore(EngineLog* log) : m_log(log) {
    char* dump = apogee_storage_dump(kPrefix);
    if (!dump) {
        Failed("read");
        return;
    }
    std::string text(dump);
    std::free(dump);
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) m_values[line.substr(0, tab)] = std::atoi(line.c_str() + tab + 1);
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

void WebSettingsStore::Failed(const char* what) {
    if (m_failed) return;
    m_failed = true;
    const std::string line = std::string("WebSettingsStore: localStorage refused to ") + what +
                             "; settings are kept in memory for this session only";
    if (m_log)
        m_log->Warning(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void WebSettingsStore::SetInt(std::string_view key, int value) {
    const bool unchanged = HasKey(key) && GetInt(key, 0) == value;
    MemorySettingsStore::SetInt(key, value);
    if (unchanged || m_failed) return;
    const std::string full = kPrefix + std::string(key);
    if (apogee_storage_set(full.c_str(), value) != 0) Failed("write");
}

void WebSettingsStore::DeleteKey(std::string_view key) {
    MemorySettingsStore::DeleteKey(key);
    if (m_failed) return;
    const std::string full = kPrefix + std::string(key);
    if (apogee_storage_remove(full.c_str()) != 0) Failed("delete");
}

void WebSettingsStore::DeleteAll() {
    for (const auto& [key, value] : Values()) {
        const std::string full = kPrefix + key;
        if (!m_failed) apogee_storage_remove(full.c_str());
    }
    MemorySettingsStore::DeleteAll();
}

}  // namespace apogee

/*
 * Holds integer settings in an in-memory map whose transparent comparison lets a string_view be
 * looked up without building a string.
 */
#include "engine/services/settings_store.h"

namespace apogee {

int MemorySettingsStore::GetInt(std::string_view key, int defaultValue) const {
    const auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : it->second;
}

void MemorySettingsStore::SetInt(std::string_view key, int value) {
    const auto it = m_values.find(key);
    // Only a new key allocates its string; overwriting reuses the stored one.
    if (it == m_values.end())
        m_values.emplace(std::string(key), value);
    else
        it->second = value;
}

bool MemorySettingsStore::HasKey(std::string_view key) const { return m_values.find(key) != m_values.end(); }

void MemorySettingsStore::DeleteKey(std::string_view key) {
    const auto it = m_values.find(key);
    // A missing key is ignored, since erasing end() is undefined.
    if (it != m_values.end()) m_values.erase(it);
}

void MemorySettingsStore::DeleteAll() { m_values.clear(); }

}  // namespace apogee

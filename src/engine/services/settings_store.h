#pragma once
// The player's settings and progress: integers by key. Backends: memory (tests, headless),
// a crash-safe file (native), localStorage (web).

#include <map>
#include <string>
#include <string_view>

namespace apogee {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual int GetInt(std::string_view key, int defaultValue) const = 0;
    // Writes through: when this returns, the backend has stored the value durably.
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
};

// Keeps values in memory; the base of the durable backends too.
class MemorySettingsStore : public SettingsStore {
public:
    int GetInt(std::string_view key, int defaultValue) const override;
    void SetInt(std::string_view key, int value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    const std::map<std::string, int, std::less<>>& Values() const { return m_values; }

protected:
    std::map<std::string, int, std::less<>> m_values;
};

}  // namespace apogee

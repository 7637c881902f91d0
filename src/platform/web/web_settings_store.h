#pragma once
// Settings on the browser's localStorage, written through on every change (items "apogee.<key>").
// When storage is disabled or full, play goes on with the values in memory and one warning is
// logged; nothing is written after that for the rest of the session.

#include <string>

#include "engine/services/engine_log.h"
#include "engine/services/settings_store.h"

namespace apogee {

class WebSettingsStore final : public MemorySettingsStore {
public:
    static constexpr const char* kPrefix = "apogee.";

    // Reads the stored items. A warning raised before a log is set waits for SetLog.
    explicit WebSettingsStore(EngineLog* log = nullptr);
    void SetLog(EngineLog* log);

    void SetInt(std::string_view key, int value) override;
    void DeleteKey(std::string_view key) override;
    // Clears every item under the prefix, those that were not numbers too; other pages' stay.
    void DeleteAll() override;
    // False once storage refused a read or a write: values then live for this session only.
    bool Persistent() const { return !m_failed; }

private:
    void Failed(const char* what);
    EngineLog* m_log;
    std::string m_pendingWarning;
    bool m_failed = false;
};

}  // namespace apogee

#pragma once
// Settings on the browser's localStorage, written through on every change. When storage is
// disabled or full, play goes on with the values in memory and one warning is logged.

#include "engine/engine_log.h"
#include "engine/settings_store.h"

namespace apogee {

class WebSettingsStore final : public MemorySettingsStore {
public:
    explicit WebSettingsStore(EngineLog* log = nullptr);
    void SetLog(EngineLog* log) { m_log = log; }

    void SetInt(std::string_view key, int value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    bool Persistent() const { return !m_failed; }

private:
    void Failed(const char* what);
    EngineLog* m_log;
    bool m_failed = false;
};

}  // namespace apogee

#include "game/app_events_sdk.h"

namespace apogee {

void AppEventsSdk::Init(const Callback<void()>& onInitComplete) {
    if (!m_initialized && !m_initFails) {
        m_initialized = true;
        m_engine.analytics().Report({.sdk = "app", .event = "app_init"});
    }
    // The start-up is synchronous here; the completion still comes back through the callback
    // so the caller's code reads as it would against an SDK that answers later.
    onInitComplete();
}

void AppEventsSdk::ActivateApp() {
    if (!m_initialized) return;
    m_engine.analytics().Report({.sdk = "app", .event = "app_activate"});
}

void AppEventsSdk::LogAppEvent(std::string_view eventName, const Parameters& parameters) {
    if (!m_initialized) return;
    AnalyticsReport report{.sdk = "app", .event = std::string(eventName)};
    for (const auto& [name, value] : parameters)
        if (name == "level") report.level = value;
    m_engine.analytics().Report(report);
}

}  // namespace apogee

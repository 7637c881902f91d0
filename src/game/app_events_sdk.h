#pragma once
// AppEventsSdk: the social app-events SDK behind SDKManager. Its state (initialised or not)
// belongs to the running engine, as a real SDK's belongs to the process, so a restarted engine
// starts it afresh. Each call becomes one Analytics report with sdk "app": "app_init" when it
// starts, "app_activate", and the standard app events by their snake_case names.
//
//   AppEventsSdk::Of(engine).Init(MakeCallback<&SDKManager::OnSocialSdkInit>());

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/callback.h"
#include "engine/engine.h"

namespace apogee {

class AppEventsSdk final : public EngineModule {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    explicit AppEventsSdk(Engine& engine) : m_engine(engine) {}
    static AppEventsSdk& Of(Engine& engine) { return engine.Module<AppEventsSdk>(); }

    bool IsInitialized() const { return m_initialized; }
    // Starts the SDK and calls `onInitComplete` on this thread when it is done (whether it
    // succeeded or not: the callback asks IsInitialized). Starting an initialised SDK again
    // only calls the callback.
    void Init(const Callback<void()>& onInitComplete);
    // The app became active. Ignored (no report) until the SDK is initialised.
    void ActivateApp();
    // One standard app event with its parameters by name. A "level" parameter travels as the
    // report's level; the transport's record has no room for the others.
    void LogAppEvent(std::string_view eventName, const Parameters& parameters = {});

    // Makes the next starts fail, as on a platform where the SDK cannot start (tests use it to
    // see the game go on without it).
    void SetInitFails(bool fails) { m_initFails = fails; }

private:
    Engine& m_engine;
    bool m_initialized = false;
    bool m_initFails = false;
};

}  // namespace apogee

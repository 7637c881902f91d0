/*
 * Looks up the running engine on every call and hands the work to one of three SDK adapters, or
 * does nothing when no engine runs. Social start-up is the one two-step path: InitSocialSdk
 * activates at once or starts the SDK, and OnSocialSdkInit completes the second case. App events
 * are built as name and text pairs and pass through LogAppEvent, which makes the engine check for
 * them. Level start, finish and retry reports share one play timer in LevelAnalyticsSdk, so their
 * order relative to LevelPlayStarted decides the play time reported.
 */
#include "game/sdk_manager.h"

#include "engine/engine.h"
#include "game/app_events_sdk.h"
#include "game/level_analytics_sdk.h"
#include "game/progression_sdk.h"
#include "runtime/log.h"

namespace apogee {
namespace {
// Level reports carry no attempt count of their own: the game counts none.
constexpr int32_t kAttempt = 0;

// Reports go to the running engine; with none (a tool between engines) there is nowhere to send.
Engine* Current() { return Engine::HasCurrent() ? &Engine::Current() : nullptr; }
}  // namespace

void SDKManager::InitSocialSdk() {
    Engine* engine = Current();
    if (!engine) return;
    AppEventsSdk& sdk = AppEventsSdk::Of(*engine);
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
        return;
    }
    // The callback receives no result, so OnSocialSdkInit has to ask IsInitialized again to learn
    // whether the start-up worked.
    sdk.Init(MakeCallback<&SDKManager::OnSocialSdkInit>());
}

void SDKManager::OnSocialSdkInit() {
    // The engine is looked up again rather than carried over from InitSocialSdk, so a callback
    // that arrives with no engine running does nothing.
    Engine* engine = Current();
    if (!engine) return;
    AppEventsSdk& sdk = AppEventsSdk::Of(*engine);
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
        return;
    }
    // A failed start-up ends with this debug line: no retry is made here, and LogAppEvent does not
    // consult IsInitialized before passing events on.
    Log::Debug("SDKManager::OnSocialSdkInit->Failed to Initialize the Social SDK");
}

void SDKManager::InitProgressAnalytics() {
    if (Engine* engine = Current()) ProgressionSdk::Initialize(*engine);
}

void SDKManager::ProgressLogStart(const std::string& curLevel) {
    if (Engine* engine = Current())
        ProgressionSdk::AddProgressionEvent(*engine, ProgressionSdk::Status::Start, curLevel);
}

void SDKManager::ProgressLogComplete(const std::string& curLevel) {
    if (Engine* engine = Current())
        ProgressionSdk::AddProgressionEvent(*engine, ProgressionSdk::Status::Complete, curLevel);
}

void SDKManager::ProgressLogFail(const std::string& curLevel) {
    if (Engine* engine = Current())
        ProgressionSdk::AddProgressionEvent(*engine, ProgressionSdk::Status::Fail, curLevel);
}

// Each call overwrites the recorded start time, so a second call during the same level would
// shorten the play time reported at its finish.
void SDKManager::LevelPlayStarted() {
    if (Engine* engine = Current()) LevelAnalyticsSdk::PlayStarted(*engine);
}

void SDKManager::LevelLogGameStart() {
    if (Engine* engine = Current()) LevelAnalyticsSdk::GameStart(*engine);
}

// Reporting a start also clears the play timer. It must therefore come before LevelPlayStarted; in
// the opposite order the finish would carry a play time of 0.
void SDKManager::LevelLogStart(int32_t level) {
    if (Engine* engine = Current())
        LevelAnalyticsSdk::Level(*engine, LevelAnalyticsSdk::LevelEvent::Start, level, kAttempt);
}

// With the first touch at 10.0 s of game time and this call at 12.5 s, the report carries playMs
// 2500. The timer is cleared afterwards, so a second finish without a new touch carries 0.
void SDKManager::LevelLogComplete(int32_t level) {
    if (Engine* engine = Current())
        LevelAnalyticsSdk::Level(*engine, LevelAnalyticsSdk::LevelEvent::Complete, level, kAttempt);
}

void SDKManager::LevelLogFail(int32_t level) {
    if (Engine* engine = Current())
        LevelAnalyticsSdk::Level(*engine, LevelAnalyticsSdk::LevelEvent::Fail, level, kAttempt);
}

// The restart report carries playMs 0 and drops the time of the abandoned attempt, so it does not
// leak into the next one.
void SDKManager::LevelLogRetry(int32_t level) {
    if (Engine* engine = Current())
        LevelAnalyticsSdk::Level(*engine, LevelAnalyticsSdk::LevelEvent::Restart, level, kAttempt);
}

namespace {
void LogAppEvent(std::string_view name, const AppEventsSdk::Parameters& parameters) {
    if (Engine* engine = Current()) AppEventsSdk::Of(*engine).LogAppEvent(name, parameters);
}
std::string Flag(bool value) { return value ? "1" : "0"; }
// std::to_string writes a double with six decimals: 4.99 becomes "4.990000", and an amount below
// half a millionth is sent as zero.
std::string Number(double value) { return std::to_string(value); }
}  // namespace

void SDKManager::LogCompletedRegistrationEvent(const std::string& registrationMethod) {
    LogAppEvent("completed_registration", {{"registration_method", registrationMethod}});
}

void SDKManager::LogCompletedTutorialEvent(const std::string& contentId, bool success) {
    LogAppEvent("completed_tutorial", {{"content_id", contentId}, {"success", Flag(success)}});
}

void SDKManager::LogAchievedLevelEvent(const std::string& level) { LogAppEvent("achieved_level", {{"level", level}}); }

void SDKManager::LogUnlockedAchievementEvent(const std::string& description) {
    LogAppEvent("unlocked_achievement", {{"description", description}});
}

void SDKManager::LogInitiatedCheckoutEvent(const std::string& contentId, const std::string& contentType,
                                           int32_t numItems, bool paymentInfoAvailable, const std::string& currency,
                                           double totalPrice) {
    LogAppEvent("initiated_checkout", {{"content_id", contentId},
                                       {"content_type", contentType},
                                       {"num_items", std::to_string(numItems)},
                                       {"payment_info_available", Flag(paymentInfoAvailable)},
                                       {"currency", currency},
                                       {"value", Number(totalPrice)}});
}

void SDKManager::LogPurchasedEvent(int32_t numItems, const std::string& contentType, const std::string& contentId,
                                   const std::string& currency, double price) {
    LogAppEvent("purchased", {{"num_items", std::to_string(numItems)},
                              {"content_type", contentType},
                              {"content_id", contentId},
                              {"currency", currency},
                              {"value", Number(price)}});
}

// The stage text travels under the key "level", as in achieved_level; only the event name tells
// the two apart.
void SDKManager::LogAchievedStageEvent(const std::string& stage) { LogAppEvent("achieved_stage", {{"level", stage}}); }

// The caller's event name is sent as a parameter, while the app event itself stays "design".
void SDKManager::LogDesignEvent(const std::string& eventName, double value) {
    LogAppEvent("design", {{"event_name", eventName}, {"value", Number(value)}});
}

}  // namespace apogee

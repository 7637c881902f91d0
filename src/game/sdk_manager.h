#pragma once
// SDKManager: the game's one door to its three analytics SDKs (social app events, progression
// analytics, the publisher's level analytics). One small static method per report; the game
// flow decides when each is made. No state of its own, no results: a report never fails the
// game. Every report reaches the engine's Analytics service through the SDK adapters
// (AppEventsSdk, ProgressionSdk, LevelAnalyticsSdk); level reports carry attempt 0.
//
//   SDKManager::LevelLogStart(GameManager::Instance()->CurrentLevel());

#include <cstdint>
#include <string>

namespace apogee {

class SDKManager {
public:
    SDKManager() = delete;

    // Social SDK: an app activation when it is already initialised, otherwise its start-up with
    // OnSocialSdkInit as the completion callback.
    static void InitSocialSdk();
    static void OnSocialSdkInit();
    static void InitProgressAnalytics();

    // Progression SDK by level text. Nothing in the game calls them; a publisher build may.
    static void ProgressLogStart(const std::string& curLevel);
    static void ProgressLogComplete(const std::string& curLevel);
    static void ProgressLogFail(const std::string& curLevel);

    // The publisher's level SDK.
    static void LevelLogGameStart();
    static void LevelLogStart(int32_t level);
    static void LevelLogComplete(int32_t level);
    static void LevelLogFail(int32_t level);
    static void LevelLogRetry(int32_t level);
    // The player's first touch of a level: its play time, carried by the complete or fail,
    // starts here. No report of its own.
    static void LevelPlayStarted();

    // Standard social app events. Nothing in the game calls them; a publisher build may.
    static void LogCompletedRegistrationEvent(const std::string& registrationMethod);
    static void LogCompletedTutorialEvent(const std::string& contentId, bool success);
    static void LogAchievedLevelEvent(const std::string& level);
    static void LogUnlockedAchievementEvent(const std::string& description);
    static void LogInitiatedCheckoutEvent(const std::string& contentId, const std::string& contentType,
                                          int32_t numItems, bool paymentInfoAvailable, const std::string& currency,
                                          double totalPrice);
    static void LogPurchasedEvent(int32_t numItems, const std::string& contentType, const std::string& contentId,
                                  const std::string& currency, double price);
    static void LogAchievedStageEvent(const std::string& stage);
    static void LogDesignEvent(const std::string& eventName, double value);
};

}  // namespace apogee

/*
 * Gives event names as compile-time text that can be passed straight to EventCenter, which finds
 * listeners by comparing that text. The views point at string literals, so they stay valid for the
 * whole run.
 */
#pragma once
// GameEventName: the name of each GameEvenKey as text, for use as an EventCenter name.

#include <string_view>

namespace apogee {

// The parameter types must match as well as the name: Broadcast(GameEventName::GameFinish, true)
// reaches listeners added as void(bool), while a listener of another shape is not called.
struct GameEventName {
    static constexpr std::string_view GameStart = "GameStart";
    static constexpr std::string_view GameNext = "GameNext";
    static constexpr std::string_view GameRetry = "GameRetry";
    static constexpr std::string_view GameFinish = "GameFinish";
    // The spelling is part of the key, so a listener added under differently spelled text is not
    // found.
    static constexpr std::string_view SettingSuound = "SettingSuound";
    static constexpr std::string_view SettingHaptics = "SettingHaptics";
    static constexpr std::string_view CameraFollowInit = "CameraFollowInit";
    static constexpr std::string_view CameraFollowReset = "CameraFollowReset";
    static constexpr std::string_view CameraGaming = "CameraGaming";
    static constexpr std::string_view CameraFail = "CameraFail";
    static constexpr std::string_view CameraSuccess = "CameraSuccess";
    static constexpr std::string_view CameraPushOrPull = "CameraPushOrPull";
    static constexpr std::string_view ShowLaunchScene = "ShowLaunchScene";
    static constexpr std::string_view GetRocketHeight = "GetRocketHeight";
    static constexpr std::string_view PlayerActive = "PlayerActive";
    static constexpr std::string_view PlayerPickUp = "PlayerPickUp";
};

}  // namespace apogee

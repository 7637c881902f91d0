#pragma once
// GameEvenKey: the keys of the game's events, with the parameters each one carries.

#include <cstdint>

namespace apogee {

struct GameEvenKey {
    static constexpr uint32_t GameStart = 1;            // none, none
    static constexpr uint32_t GameNext = 2;             // none, none
    static constexpr uint32_t GameRetry = 3;            // none, none
    static constexpr uint32_t GameFinish = 4;           // bool isSuccess (required), none
    static constexpr uint32_t SettingSuound = 5;        // bool enable (required), none
    static constexpr uint32_t SettingHaptics = 6;       // bool enable (required), none
    static constexpr uint32_t CameraFollowInit = 100;   // node: the follow target (required), none
    static constexpr uint32_t CameraFollowReset = 101;  // node to follow (required), bool isResetOffset (required)
    static constexpr uint32_t CameraGaming = 102;       // float duration (required), none
    static constexpr uint32_t CameraFail = 103;         // none, none
    static constexpr uint32_t CameraSuccess = 104;      // none, none
    static constexpr uint32_t CameraPushOrPull = 105;   // float offset (required), none
    static constexpr uint32_t ShowLaunchScene = 200;    // float height / 180 (required), none
    static constexpr uint32_t GetRocketHeight = 201;    // one-float callback (required), none
    static constexpr uint32_t PlayerActive = 400;       // none, none
    static constexpr uint32_t PlayerPickUp = 401;       // none, none
};

}  // namespace apogee

#pragma once
// GameConfig: the keys of the player's settings and progress in the engine's settings store,
// with the value each one reads as when it is absent. Every value is an integer; for the two
// switches any value other than 1 reads as off.

namespace apogee {

struct GameConfig {
    static constexpr const char* GameSound = "GameSound";      // 1 on, anything else off
    static constexpr const char* GameHaptics = "GameHaptics";  // 1 on, anything else off
    static constexpr const char* GameLevel = "GameLevel";      // level to play, from 1
    static constexpr const char* GameMoney = "GameMoney";      // money shown on the home screen
    static constexpr const char* UIStatus = "UIStatus";        // in-game UI list shown (1) or hidden

    static constexpr int DefaultGameSound = 1;
    static constexpr int DefaultGameHaptics = 1;
    static constexpr int DefaultGameLevel = 1;
    static constexpr int DefaultGameMoney = 0;
    static constexpr int DefaultUIStatus = 1;
};

}  // namespace apogee

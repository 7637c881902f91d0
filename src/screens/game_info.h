#pragma once
// GameInfo: the game flow's settings and progress as the screens read them: from the play
// scene's GameManager when there is one, otherwise straight from the settings store with the
// store's defaults (screens shown outside the play scene, tools). Never creates a GameManager.

#include <cstdint>

namespace apogee {

class GameInfo {
public:
    static bool IsSoundOn();
    static bool IsHapticsOn();
    static int32_t CurrentLevel();
    // The number of level layouts; 0 without a game manager.
    static int32_t MaxLevel();
    static int32_t Money();
};

}  // namespace apogee

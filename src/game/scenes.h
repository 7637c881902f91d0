#pragma once
// Scenes: the names of the game's two scenes. "Loading" starts the analytics services and loads
// "PlayScene", which holds everything else and is reloaded for every attempt.

namespace apogee {

struct Scenes {
    static constexpr const char* Loading = "Loading";
    static constexpr const char* PlayScene = "PlayScene";
};

}  // namespace apogee

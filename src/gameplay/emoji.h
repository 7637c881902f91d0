#pragma once
// Emoji: the faces the rocket's character shows, indexed like its face materials. The face
// follows the stack: the more stages the rocket carries, the more alarmed it looks.

#include <cstdint>

namespace apogee {

enum class Emoji : int32_t {
    None = -1,
    Normal = 0,
    Smile = 1,
    Doubt = 2,
    Shocked = 3,
};

// The face for a stack of `floorCount` stages: Normal up to 2, Smile for 3 and 4, Doubt for
// 5 to 7, Shocked from 8.
Emoji EmojiForFloorCount(int floorCount);

}  // namespace apogee

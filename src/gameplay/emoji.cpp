/*
 * Tests ascending upper bounds in order, so zero and negative counts also give Normal.
 */
#include "gameplay/emoji.h"

namespace apogee {

Emoji EmojiForFloorCount(int floorCount) {
    if (floorCount <= 2) return Emoji::Normal;
    if (floorCount <= 4) return Emoji::Smile;
    if (floorCount <= 7) return Emoji::Doubt;
    return Emoji::Shocked;
}

}  // namespace apogee

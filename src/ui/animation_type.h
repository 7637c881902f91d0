#pragma once
// What a curve animation drives on its own object. 0-4 are vectors, 5 a colour, 6 an alpha.

#include <cstdint>

namespace apogee {

enum class AnimationType : int32_t {
    LocalPosition = 0,
    LocalEulerAngles = 1,
    LocalScale = 2,
    Position = 3,
    EulerAngles = 4,
    ImgColor = 5,
    GroupAlpha = 6,
};

}  // namespace apogee

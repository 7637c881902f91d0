#pragma once
// Easing curves for tweens: each maps progress 0..1 to eased progress, exactly 0 at 0 and
// exactly 1 at 1 (the back curves overshoot in between).

#include <cstdint>

namespace apogee {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,  // the tweens' default
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

float EaseValue(Ease ease, float t);

}  // namespace apogee

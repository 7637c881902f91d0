#pragma once
// How a curve (or an animation) continues past its keys. The numbers are the ones scene files
// store; Once and Clamp both hold the end value.

#include <cstdint>

namespace apogee {

enum class WrapMode : uint8_t {
    Default = 0,  // holds, like Once
    Once = 1,
    Clamp = 1,
    Loop = 2,
    PingPong = 4,
    ClampForever = 8,
};

}  // namespace apogee

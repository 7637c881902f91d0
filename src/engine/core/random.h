#pragma once
// Seedable random source (xoshiro128**), identical on every platform and compiler, unlike the
// standard library's distributions. Random::Global() is the game's shared source.

#include <cstdint>

#include "engine/core/math.h"

namespace apogee {

class Random {
public:
    explicit Random(uint64_t seed = 0x41504F474545ull) { InitState(seed); }
    void InitState(uint64_t seed);

    uint32_t NextUInt();
    // Uniform in [0, 1].
    float Value();
    // Uniform in [min, max] (either order).
    float Range(float min, float max);
    // Uniform integer in [min, max); returns min when max <= min.
    int Range(int min, int max);
    Vec3 InsideUnitSphere();
    Vec3 OnUnitSphere();
    Vec2 InsideUnitCircle();

    static Random& Global();

private:
    uint32_t m_s[4];
};

}  // namespace apogee

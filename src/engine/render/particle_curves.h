#pragma once
// Value shapes for particle settings: a random range, a piecewise-linear curve over a particle's
// life (0..1), and a colour gradient over life.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"

namespace apogee {

// A value picked uniformly between min and max for each particle.
struct RandomRange {
    float min = 0;
    float max = 0;
    constexpr RandomRange() = default;
    constexpr RandomRange(float v) : min(v), max(v) {}  // NOLINT: a constant converts implicitly
    constexpr RandomRange(float lo, float hi) : min(lo), max(hi) {}
    float Pick(Random& r) const { return min == max ? min : r.Range(min, max); }
};

struct CurveKey {
    float time;
    float value;
};

// Piecewise linear over 0..1; an empty curve is 1 everywhere.
struct LifeCurve {
    std::vector<CurveKey> keys;
    float Evaluate(float t) const;
};

struct GradientKey {
    float time;
    Color color;
};

// Piecewise linear colour over 0..1; an empty gradient is white everywhere.
struct LifeGradient {
    std::vector<GradientKey> keys;
    Color Evaluate(float t) const;
};

}  // namespace apogee

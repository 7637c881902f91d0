/*
 * Keeps a box as centre and half-size, so containment and transforming need only absolute values,
 * while growing it goes through its corners and back.
 */
#pragma once
// Axis-aligned bounding box as a centre and half-size (extents).

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"

namespace apogee {

struct Bounds {
    Vec3 center;
    Vec3 extents;

    static Bounds FromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    Vec3 Size() const { return extents * 2.0f; }

    // A zero-size box at the origin is not empty: adding (2, 0, 0) gives x from 0 to 2, so start
    // from the first point.
    void Encapsulate(Vec3 p) {
        const Vec3 lo = Min(), hi = Max();
        *this = FromMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
                           {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
    }
    bool Contains(Vec3 p) const {
        const Vec3 d = p - center;
        return std::fabs(d.x) <= extents.x && std::fabs(d.y) <= extents.y && std::fabs(d.z) <= extents.z;
    }
    // The box around this box carried through an affine matrix.
    Bounds Transformed(const Mat4& m) const {
        const Vec3 c = m.MultiplyPoint3x4(center);
        Vec3 e;
        for (int row = 0; row < 3; ++row) {
            // Absolute axis contributions add up to the farthest corner's reach: a square of
            // half-size 1 turned 45 degrees reaches about 1.41.
            const float v = std::fabs(m.m[0][row]) * extents.x + std::fabs(m.m[1][row]) * extents.y +
                            std::fabs(m.m[2][row]) * extents.z;
            (row == 0 ? e.x : row == 1 ? e.y : e.z) = v;
        }
        return {c, e};
    }
};

}  // namespace apogee

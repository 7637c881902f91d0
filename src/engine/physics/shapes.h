#pragma once
// World-space collision shapes and the narrow-phase tests between them. Boxes are oriented
// (centre, three unit axes, half extents); spheres are centre and radius. Touching counts as
// overlapping everywhere, so a body resting exactly on a trigger floor is inside it.

#include <cstdint>

#include "engine/core/math.h"

namespace apogee {

struct Aabb {
    Vec3 min;
    Vec3 max;

    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
               o.min.z <= max.z;
    }
    Aabb Expanded(float margin) const {
        return {min - Vec3{margin, margin, margin}, max + Vec3{margin, margin, margin}};
    }
    Aabb Translated(Vec3 d) const { return {min + d, max + d}; }
    static Aabb Union(const Aabb& a, const Aabb& b);
};

enum class ShapeKind : uint8_t { Box, Sphere };

struct WorldShape {
    ShapeKind kind = ShapeKind::Sphere;
    Vec3 center;
    Vec3 axis[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};  // box only, unit length
    Vec3 half;                                                    // box only
    float radius = 0;                                             // sphere only

    static WorldShape Sphere(Vec3 center, float radius);
    static WorldShape Box(Vec3 center, Vec3 halfExtents, Quat rotation = Quat::Identity());

    Aabb Bounds() const;
    // Smallest distance from the centre to the surface: how far the shape may move in one
    // sub-step without its centre crossing a surface it was resting on.
    float MinHalfExtent() const;
    void Translate(Vec3 d) { center += d; }
    // Closest point of the shape to `p` (p itself when inside).
    Vec3 ClosestPoint(Vec3 p) const;
};

// True when the shapes overlap or touch.
bool Overlap(const WorldShape& a, const WorldShape& b);
bool OverlapSphere(const WorldShape& shape, Vec3 center, float radius);

// When `a` overlaps or touches `b`: the unit normal pointing from b towards a and the depth
// that `a` must move along it to separate (0 when only touching). False when apart.
bool Penetration(const WorldShape& a, const WorldShape& b, Vec3& normal, float& depth);

}  // namespace apogee

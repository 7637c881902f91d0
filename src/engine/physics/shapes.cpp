/*
 * Builds world-space spheres and oriented boxes and tests pairs of them for contact. Penetration
 * picks the routine for the two kinds and keeps one convention for all: the normal points from b
 * towards a, and depth is the distance a must move along it. Overlap and OverlapSphere run the
 * same tests and drop those results, so every query agrees on what counts as touching.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace apogee {
namespace {

float Abs(float v) { return v < 0 ? -v : v; }

// Sphere `s` against box `b`: normal from the box towards the sphere.
bool SphereBox(const WorldShape& s, const WorldShape& b, Vec3& normal, float& depth) {
    const Vec3 local = s.center - b.center;
    float l[3];
    Vec3 closest = b.center;
    for (int i = 0; i < 3; ++i) {
        l[i] = Dot(local, b.axis[i]);
        closest += b.axis[i] * Clamp(l[i], -b.half[i], b.half[i]);
    }
    const Vec3 diff = s.center - closest;
    const float dist2 = diff.SqrLength();
    // Strictly greater, so exact touching passes with depth 0.
    if (dist2 > s.radius * s.radius) return false;
    // With the centre in or on the box the difference vanishes and has no direction to normalize,
    // so the faces decide below.
    if (dist2 > 1e-12f) {
        const float dist = std::sqrt(dist2);
        normal = diff / dist;
        depth = s.radius - dist;
        return true;
    }
    // Centre inside the box: leave through the nearest face.
    int best = 0;
    float bestFace = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        const float face = b.half[i] - Abs(l[i]);
        if (face < bestFace) {
            bestFace = face;
            best = i;
        }
    }
    normal = l[best] < 0 ? -b.axis[best] : b.axis[best];
    // The centre must first reach the face and then clear it by a radius: 0.2 below the face with
    // radius 0.5 gives 0.7.
    depth = s.radius + bestFace;
    return true;
}

bool SphereSphere(const WorldShape& a, const WorldShape& b, Vec3& normal, float& depth) {
    const Vec3 d = a.center - b.center;
    const float sum = a.radius + b.radius;
    const float dist2 = d.SqrLength();
    if (dist2 > sum * sum) return false;
    const float dist = std::sqrt(dist2);
    // Coinciding centres have no direction, so up is chosen and the depth is the full sum of the
    // radii.
    normal = dist > 1e-6f ? d / dist : Vec3::Up();
    depth = sum - dist;
    return true;
}

// Separating-axis test of two oriented boxes; the axis of least overlap gives the normal.
// The static side's face axes are tried first and edge axes carry a small penalty, so flat
// contacts resolve along face normals.
bool BoxBox(const WorldShape& a, const WorldShape& b, Vec3& normal, float& depth) {
    const Vec3 d = a.center - b.center;
    float best = std::numeric_limits<float>::max();
    bool separated = false;
    auto test = [&](Vec3 axis, float penalty) {
        const float len2 = axis.SqrLength();
        // For two unit edges the squared length is the squared sine of their angle, so this skips
        // pairs within about 0.06 degrees of parallel.
        if (len2 < 1e-6f) return;  // parallel edges: covered by the face axes
        axis = axis / std::sqrt(len2);
        // Half the length of each box's shadow on the axis; the shadows are apart when the centre
        // distance exceeds ra + rb.
        const float ra = a.half.x * Abs(Dot(a.axis[0], axis)) + a.half.y * Abs(Dot(a.axis[1], axis)) +
                         a.half.z * Abs(Dot(a.axis[2], axis));
        const float rb = b.half.x * Abs(Dot(b.axis[0], axis)) + b.half.y * Abs(Dot(b.axis[1], axis)) +
                         b.half.z * Abs(Dot(b.axis[2], axis));
        const float dist = Dot(d, axis);
        const float overlap = ra + rb - Abs(dist);
        if (overlap < 0) {
            separated = true;
            return;
        }
        // The penalty affects only the choice, while depth keeps the true overlap. An edge overlap
        // of 0.097 scores about 0.102 and loses to a face overlap of 0.100. Strict comparison lets
        // the earlier axis win ties.
        if (overlap * penalty < best) {
            best = overlap * penalty;
            depth = overlap;
            // d runs from b to a, so flipping on a negative projection keeps the normal pointing
            // towards a.
            normal = dist < 0 ? -axis : axis;
        }
    };
    for (int i = 0; i < 3 && !separated; ++i) test(b.axis[i], 1.0f);
    for (int i = 0; i < 3 && !separated; ++i) test(a.axis[i], 1.0f);
    for (int i = 0; i < 3 && !separated; ++i)
        for (int j = 0; j < 3 && !separated; ++j) test(Cross(a.axis[i], b.axis[j]), 1.05f);
    // One separating axis proves the boxes apart, whatever earlier axes wrote; normal and depth
    // mean something only when this returns true.
    return !separated;
}

}  // namespace

Aabb Aabb::Union(const Aabb& a, const Aabb& b) {
    return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)},
            {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)}};
}

WorldShape WorldShape::Sphere(Vec3 center, float radius) {
    WorldShape s;
    s.kind = ShapeKind::Sphere;
    s.center = center;
    s.radius = Abs(radius);
    return s;
}

WorldShape WorldShape::Box(Vec3 center, Vec3 halfExtents, Quat rotation) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    // Half extents must not be negative, or the clamps from -half to half would have their limits
    // reversed.
    s.half = {Abs(halfExtents.x), Abs(halfExtents.y), Abs(halfExtents.z)};
    s.axis[0] = rotation * Vec3::Right();
    s.axis[1] = rotation * Vec3::Up();
    s.axis[2] = rotation * Vec3::Forward();
    return s;
}

Aabb WorldShape::Bounds() const {
    if (kind == ShapeKind::Sphere)
        return {center - Vec3{radius, radius, radius}, center + Vec3{radius, radius, radius}};
    Vec3 e;
    // Each box axis adds its absolute reach to every world axis. A cube of half extent 1 turned 45
    // degrees about y reaches about 1.414 along x and z.
    for (int i = 0; i < 3; ++i) {
        e.x += half[i] * Abs(axis[i].x);
        e.y += half[i] * Abs(axis[i].y);
        e.z += half[i] * Abs(axis[i].z);
    }
    return {center - e, center + e};
}

float WorldShape::MinHalfExtent() const {
    if (kind == ShapeKind::Sphere) return radius;
    return std::min({half.x, half.y, half.z});
}

Vec3 WorldShape::ClosestPoint(Vec3 p) const {
    if (kind == ShapeKind::Sphere) {
        const Vec3 d = p - center;
        const float len = d.Length();
        // The inside case also covers p at the centre, so len is above zero whenever it divides.
        return len <= radius ? p : center + d * (radius / len);
    }
    const Vec3 local = p - center;
    Vec3 q = center;
    for (int i = 0; i < 3; ++i) q += axis[i] * Clamp(Dot(local, axis[i]), -half[i], half[i]);
    return q;
}

bool Penetration(const WorldShape& a, const WorldShape& b, Vec3& normal, float& depth) {
    if (a.kind == ShapeKind::Sphere && b.kind == ShapeKind::Sphere) return SphereSphere(a, b, normal, depth);
    if (a.kind == ShapeKind::Sphere) return SphereBox(a, b, normal, depth);
    if (b.kind == ShapeKind::Sphere) {
        if (!SphereBox(b, a, normal, depth)) return false;
        // SphereBox was called with the arguments swapped, so its normal points from a to b and
        // must be turned round; the depth is the same either way.
        normal = -normal;
        return true;
    }
    return BoxBox(a, b, normal, depth);
}

bool Overlap(const WorldShape& a, const WorldShape& b) {
    Vec3 n;
    float d;
    return Penetration(a, b, n, d);
}

bool OverlapSphere(const WorldShape& shape, Vec3 center, float radius) {
    return Overlap(shape, WorldShape::Sphere(center, radius));
}

}  // namespace apogee

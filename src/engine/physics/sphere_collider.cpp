/*
 * Exposes a sphere's radius as a field and turns its local centre and radius into a world-space
 * shape.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/scenes/fields.h"

namespace apogee {

void SphereCollider::Describe(Fields<SphereCollider>& f) {
    f.Inherit<Collider>();
    f.Property("radius", &SphereCollider::Radius, &SphereCollider::SetRadius);
}

WorldShape SphereCollider::ComputeShape(const Mat4& m) const {
    float scale = 0;
    // Each m.m[i] is a transformed axis; scales (1, 3, 2) with radius 0.5 give 1.5.
    for (int i = 0; i < 3; ++i) scale = std::max(scale, Vec3{m.m[i][0], m.m[i][1], m.m[i][2]}.Length());
    return WorldShape::Sphere(m.MultiplyPoint3x4(Center()), std::fabs(m_radius) * scale);
}

}  // namespace apogee

/*
 * Builds the world-space box from the object's matrix, taking each axis and its scale from one
 * matrix column.
 */
#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/scenes/fields.h"

namespace apogee {

void BoxCollider::Describe(Fields<BoxCollider>& f) {
    f.Inherit<Collider>();
    f.Property("size", &BoxCollider::Size, &BoxCollider::SetSize);
}

WorldShape BoxCollider::ComputeShape(const Mat4& m) const {
    static constexpr Vec3 kUnit[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = m.MultiplyPoint3x4(Center());
    float half[3];
    for (int i = 0; i < 3; ++i) {
        const Vec3 column{m.m[i][0], m.m[i][1], m.m[i][2]};
        const float len = column.Length();
        // A column scaled to almost nothing has no direction, so a unit axis stands in and avoids
        // dividing by zero.
        s.axis[i] = len > 1e-8f ? column / len : kUnit[i];
        // A size of 2 under scale 3 gives a half extent of 3; fabs keeps negative sizes positive.
        half[i] = std::fabs(m_size[i]) * 0.5f * len;
    }
    s.half = {half[0], half[1], half[2]};
    return s;
}

}  // namespace apogee

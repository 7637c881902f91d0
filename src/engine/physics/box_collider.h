#pragma once
// BoxCollider: a box of `size` around `center`, in the object's local space (so it turns and
// scales with the object).

#include "engine/physics/collider.h"

namespace apogee {

class BoxCollider final : public Collider {
    APOGEE_COMPONENT(BoxCollider, Collider)
public:
    BoxCollider() = default;

    Vec3 Size() const { return m_size; }
    void SetSize(Vec3 size) { m_size = size; }

    // Fields in files: the collider's, then "size".
    static void Describe(Fields<BoxCollider>& f);

protected:
    WorldShape ComputeShape(const Mat4& localToWorld) const override;

private:
    Vec3 m_size = Vec3::One();
};

}  // namespace apogee

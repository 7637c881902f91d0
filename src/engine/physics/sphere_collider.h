#pragma once
// SphereCollider: a sphere of `radius` around `center` in the object's local space. Under a
// non-uniform scale the radius follows the largest axis scale.

#include "engine/physics/collider.h"

namespace apogee {

class SphereCollider final : public Collider {
    APOGEE_COMPONENT(SphereCollider, Collider)
public:
    SphereCollider() = default;

    float Radius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }

    // Fields in files: the collider's, then "radius".
    static void Describe(Fields<SphereCollider>& f);

protected:
    WorldShape ComputeShape(const Mat4& localToWorld) const override;

private:
    float m_radius = 0.5f;
};

}  // namespace apogee

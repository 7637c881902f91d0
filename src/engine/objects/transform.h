#pragma once
// Transform: position, rotation and scale of a GameObject relative to its parent, and the
// parent/child links with child order. World values are derived through the parent chain.

#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/objects/component.h"

namespace apogee {

class Transform final : public Component {
    APOGEE_COMPONENT(Transform, Component)
public:
    Transform() = default;

    Vec3 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vec3 p) { m_localPosition = p; }
    Quat LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(Quat q) { m_localRotation = q.Normalized(); }
    Vec3 LocalEulerAngles() const { return m_localRotation.ToEuler(); }
    void SetLocalEulerAngles(Vec3 degrees) { m_localRotation = Quat::Euler(degrees); }
    Vec3 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vec3 s) { m_localScale = s; }

    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Quat Rotation() const;
    void SetRotation(Quat world);
    Vec3 EulerAngles() const { return Rotation().ToEuler(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    // Scale as seen in the world (approximate when rotated under non-uniform parents).
    Vec3 LossyScale() const;

    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }

    Mat4 LocalToWorldMatrix() const;
    Mat4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vec3 TransformPoint(Vec3 local) const { return LocalToWorldMatrix().MultiplyPoint3x4(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocalMatrix().MultiplyPoint3x4(world); }
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return Rotation().Conjugate() * world; }

    void Translate(Vec3 delta) { SetPosition(Position() + delta); }
    void Rotate(Vec3 eulerDegrees) { m_localRotation = (m_localRotation * Quat::Euler(eulerDegrees)).Normalized(); }
    void LookAt(Vec3 worldTarget, Vec3 up = Vec3::Up());

    // Parent links. With worldPositionStays the world position, rotation and scale are kept;
    // otherwise the local values are kept. A parent that is this transform or one of its
    // descendants is refused (returns false).
    Transform* Parent() const { return m_parent; }
    bool SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return m_children; }
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    // Direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    Transform* Root();
    bool IsChildOf(const Transform& other) const;

private:
    friend class GameObject;
    friend class Engine;
    void Unlink();

    Vec3 m_localPosition;
    Quat m_localRotation;
    Vec3 m_localScale = Vec3::One();
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
};

}  // namespace apogee

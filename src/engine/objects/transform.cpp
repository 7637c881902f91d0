/*
 * Stores only local position, rotation and scale, and derives world values by recursing up the
 * parent chain on each call. Nothing is cached, so a change to an ancestor shows at once, and the
 * cost of a world read grows with depth. World setters do the reverse, converting through the
 * parent into local values. SetParent and Unlink maintain both sides of the link, the child's
 * m_parent and the parent's m_children. The upward walks end only because SetParent refuses
 * cycles.
 */
#include "engine/objects/transform.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/objects/game_object.h"

namespace apogee {

Mat4 Transform::LocalToWorldMatrix() const {
    const Mat4 local = Mat4::TRS(m_localPosition, m_localRotation, m_localScale);
    return m_parent ? m_parent->LocalToWorldMatrix() * local : local;
}

Vec3 Transform::Position() const { return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition; }

// Goes through the parent's full inverse matrix, scale included. With an unrotated parent at x =
// 10 scaled by 2, world x = 14 is stored as local x = 2.
void Transform::SetPosition(Vec3 world) { m_localPosition = m_parent ? m_parent->InverseTransformPoint(world) : world; }

Quat Transform::Rotation() const {
    return m_parent ? (m_parent->Rotation() * m_localRotation).Normalized() : m_localRotation;
}

void Transform::SetRotation(Quat world) {
    // For a unit quaternion the conjugate is the inverse, so this removes the parent's turn. Under
    // a parent turned 90 degrees about Y, a world turn of 120 about Y is stored as 30.
    m_localRotation = m_parent ? (m_parent->Rotation().Conjugate() * world).Normalized() : world.Normalized();
}

Vec3 Transform::LossyScale() const {
    if (!m_parent) return m_localScale;
    return Scale(m_parent->LossyScale(), m_localScale);
}

void Transform::LookAt(Vec3 target, Vec3 up) {
    const Vec3 dir = target - Position();
    // A target within about 1e-6 units gives no usable direction, so the rotation is left as it
    // was.
    if (dir.SqrLength() > 1e-12f) SetRotation(Quat::LookRotation(dir, up));
}

bool Transform::IsChildOf(const Transform& other) const {
    // The walk starts at this transform, so a transform counts as a child of itself. SetParent
    // relies on that to refuse self-parenting.
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &other) return true;
    return false;
}

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return true;
    if (parent && parent->IsChildOf(*this)) return false;
    // The world pose and activity must be read before Unlink, since they are derived through the
    // old parent.
    const Vec3 pos = Position();
    const Quat rot = Rotation();
    const Vec3 scale = LossyScale();
    const bool wasActive = gameObject().ActiveInHierarchy();
    Unlink();
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        if (m_parent) {
            // Divides out the new parent's scale per axis: world scale 6 under a parent scale of 2
            // is stored as 3. Where the parent's scale is 0 no local value can restore the world
            // scale, so the old world value is stored instead of dividing by zero.
            const Vec3 ps = m_parent->LossyScale();
            m_localScale = {ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                            ps.z != 0 ? scale.z / ps.z : scale.z};
        } else {
            m_localScale = scale;
        }
    }
    // Moving under an inactive parent (or out of one) changes the effective activity.
    const bool nowActive = gameObject().ActiveInHierarchy();
    if (wasActive != nowActive) gameObject().PropagateActive(nowActive);
    return true;
}

void Transform::Unlink() {
    if (!m_parent) return;
    // From the back: the newest child is the one most often moved or removed, and a list
    // emptied from its end then costs nothing per child. Destroys compact sibling lists in
    // the engine's own pass instead.
    auto& siblings = m_parent->m_children;
    const auto it = std::find(siblings.rbegin(), siblings.rend(), this);
    // A reverse iterator's base() points one element past the one it refers to, so it is advanced
    // first. In [A, B, C] with it at B, it.base() is C and std::next(it).base() is B.
    if (it != siblings.rend()) siblings.erase(std::next(it).base());
    m_parent = nullptr;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return m_children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!m_parent) return 0;
    const auto& s = m_parent->m_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) return;
    auto& s = m_parent->m_children;
    s.erase(std::find(s.begin(), s.end(), this));
    // Clamped after the erase, so index is the final position in the list. With four children the
    // largest is 3, which is where SetAsLastSibling's huge value ends up.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

// Takes one name per pass and descends into the first matching child that is not destroyed. It
// doesn't backtrack: for "A/B" with two children named A, only the first is searched for B. An
// empty path returns this transform, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->m_children)
            if (!child->IsDestroyed() && child->gameObject().Name() == name) {
                next = child;
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return t;
}

}  // namespace apogee

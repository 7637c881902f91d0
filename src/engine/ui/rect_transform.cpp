/*
 * Derives a UI rectangle from anchors, pivot, size delta and the transform's local x and y, which
 * hold the anchored position. The setters only store these inputs; LocalRectIn computes the
 * rectangle afresh from the parent on each call.
 */
#include "engine/ui/rect_transform.h"

#include "engine/objects/transform.h"

namespace apogee {

Vec2 RectTransform::AnchoredPosition() const {
    const Vec3 p = transform().LocalPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    const Vec3 old = transform().LocalPosition();
    transform().SetLocalPosition({p.x, p.y, old.z});
}

void RectTransform::StretchToParent(float left, float bottom, float right, float top) {
    m_anchorMin = {0, 0};
    m_anchorMax = {1, 1};
    m_pivot = {0.5f, 0.5f};
    // Size is relative to the anchor span, so insets count negatively: left 10 and right 30 in a
    // 200-wide parent give width 160, centred 10 left of the middle.
    m_sizeDelta = {-(left + right), -(bottom + top)};
    SetAnchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
}

void RectTransform::PinTo(Vec2 anchor, Vec2 position, Vec2 size) {
    m_anchorMin = anchor;
    m_anchorMax = anchor;
    m_pivot = anchor;
    m_sizeDelta = size;
    SetAnchoredPosition(position);
}

UiRect RectTransform::LocalRectIn(const UiRect& parent) const {
    const Vec2 pmin = parent.Min();
    const Vec2 psize = parent.Size();
    const Vec2 a0{pmin.x + m_anchorMin.x * psize.x, pmin.y + m_anchorMin.y * psize.y};
    const Vec2 a1{pmin.x + m_anchorMax.x * psize.x, pmin.y + m_anchorMax.y * psize.y};
    // Coinciding anchors span nothing, leaving the size delta as the full size.
    const Vec2 size = (a1 - a0) + m_sizeDelta;
    const Vec2 pos = AnchoredPosition();
    const Vec2 pivotPoint{a0.x + (a1.x - a0.x) * m_pivot.x + pos.x, a0.y + (a1.y - a0.y) * m_pivot.y + pos.y};
    const Vec2 min{pivotPoint.x - size.x * m_pivot.x, pivotPoint.y - size.y * m_pivot.y};
    return UiRect::FromMinSize(min, size);
}

}  // namespace apogee

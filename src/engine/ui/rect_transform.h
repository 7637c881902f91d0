#pragma once
// RectTransform: the layout rectangle of a UI object, kept next to the object's Transform.
//
// The rectangle is placed inside the parent's rectangle (the parent object's RectTransform, or
// the canvas) by:
//   anchorMin, anchorMax  fractions of the parent rect (0,0 = bottom-left, 1,1 = top-right).
//                         Equal anchors pin a point; different anchors stretch with the parent.
//   sizeDelta             the size added to the anchored span: the plain size when the anchors
//                         meet, and the inset/outset (negative/positive) when they stretch.
//   pivot                 the point of the rect (fractions of its own size) that the position
//                         places; scaling happens around it.
//   position              the object's Transform local position (x, y): the pivot's offset from
//                         the anchor reference point (the anchors' span lerped by the pivot).
//                         Animating the Transform's local position moves the widget.
// The Transform's local scale (x, y) scales the rect and its children around the pivot; rotation
// and z are ignored by UI layout and touch tests.
//
// The UI system writes the computed rect back each time it lays out (CanvasRect, ScreenRect).

#include <cstdint>

#include "engine/core/math.h"
#include "engine/objects/component.h"
#include "engine/ui/ui_rect.h"

namespace apogee {

template <class T>
class Fields;

class RectTransform final : public Component {
    APOGEE_COMPONENT(RectTransform, Component)
public:
    RectTransform() = default;

    Vec2 AnchorMin() const { return m_anchorMin; }
    Vec2 AnchorMax() const { return m_anchorMax; }
    void SetAnchorMin(Vec2 a) { m_anchorMin = a; }
    void SetAnchorMax(Vec2 a) { m_anchorMax = a; }
    void SetAnchors(Vec2 min, Vec2 max) {
        m_anchorMin = min;
        m_anchorMax = max;
    }
    Vec2 Pivot() const { return m_pivot; }
    void SetPivot(Vec2 p) { m_pivot = p; }
    Vec2 SizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vec2 s) { m_sizeDelta = s; }
    // The Transform's local position (x, y), see above.
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);

    // Direct children of a screen canvas are laid out inside the device's safe area unless
    // this is set (full-bleed backgrounds).
    bool IgnoreSafeArea() const { return m_ignoreSafeArea; }
    void SetIgnoreSafeArea(bool ignore) { m_ignoreSafeArea = ignore; }

    // Convenience set-ups.
    // Stretch over the whole parent rect, with optional insets (left, bottom, right, top).
    void StretchToParent(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // A fixed-size rect pinned at `anchor` of the parent, pivot at the same fraction.
    void PinTo(Vec2 anchor, Vec2 position, Vec2 size);

    // Rect in the parent's content space for a parent rect, before the Transform's scale.
    UiRect LocalRectIn(const UiRect& parentRect) const;

    // --- results of the last layout ---
    // Rect in canvas units: for a screen canvas, origin at the screen's bottom-left; for a
    // world canvas, origin at the canvas object's position.
    UiRect CanvasRect() const { return m_canvasRect; }
    // Rect in screen pixels (bottom-left origin) for objects of a screen canvas; empty for
    // world canvases and before the first layout.
    UiRect ScreenRect() const { return m_screenSpace ? m_canvasRect.Scaled(m_canvasScale) : UiRect{}; }
    bool HasLayout() const { return m_layoutPass != 0; }

    static void Describe(Fields<RectTransform>& f);

private:
    friend class UiSystem;

    Vec2 m_anchorMin{0.5f, 0.5f};
    Vec2 m_anchorMax{0.5f, 0.5f};
    Vec2 m_pivot{0.5f, 0.5f};
    Vec2 m_sizeDelta{100.0f, 100.0f};
    bool m_ignoreSafeArea = false;

    UiRect m_canvasRect;
    float m_canvasScale = 1.0f;
    bool m_screenSpace = false;
    uint64_t m_layoutPass = 0;
};

}  // namespace apogee

#pragma once
// Canvas: the root of a UI tree. Every UI object below it (children with RectTransforms and
// widgets) is laid out, hit-tested and listed for drawing by the UiSystem.
//
// Screen canvas: covers the screen. Content is authored for a reference resolution (portrait
// 1080x1920 by default) and scaled by a factor matched between the width ratio (match 0) and
// the height ratio (match 1), interpolated in log space so that the factor is fair for any
// aspect ratio. Canvas units are reference pixels; screen pixels = canvas units x ScaleFactor.
// Direct children are laid out inside the device's safe area when FitSafeArea is on.
//
// World canvas: a rect in the 3D scene (labels and gauges). Its own RectTransform's size and
// pivot give the rect in canvas units around the object's origin; the object's Transform places
// it in the world (use its scale to turn canvas units into world units). World canvases are
// drawn but take no touches.
//
// A Canvas below another canvas is an ordinary node of the outer one.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/objects/component.h"

namespace apogee {

template <class T>
class Fields;

enum class CanvasMode : uint8_t { Screen, World };

class Canvas final : public Component {
    APOGEE_COMPONENT(Canvas, Component)
public:
    static constexpr Vec2 kDefaultReference{1080.0f, 1920.0f};

    CanvasMode Mode() const { return m_mode; }
    void SetMode(CanvasMode mode) { m_mode = mode; }
    Vec2 ReferenceResolution() const { return m_reference; }
    void SetReferenceResolution(Vec2 r) { m_reference = r; }
    // 0 = scale by width, 1 = by height, between: a log-space blend.
    float MatchWidthOrHeight() const { return m_match; }
    void SetMatchWidthOrHeight(float m) { m_match = Clamp01(m); }
    // Screen canvases draw in ascending order; equal orders keep their enable order.
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    bool FitSafeArea() const { return m_fitSafeArea; }
    void SetFitSafeArea(bool fit) { m_fitSafeArea = fit; }

    // Canvas units to screen pixels, from the last layout (1 for world canvases).
    float ScaleFactor() const { return m_scaleFactor; }
    // The scale factor this canvas takes on a screen of the given pixel size.
    float ScaleFactorFor(Vec2 screenPixels) const;

    static void Describe(Fields<Canvas>& f);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiSystem;

    CanvasMode m_mode = CanvasMode::Screen;
    Vec2 m_reference = kDefaultReference;
    float m_match = 0.5f;
    int m_sortingOrder = 0;
    bool m_fitSafeArea = true;
    float m_scaleFactor = 1.0f;
    uint32_t m_enableOrder = 0;
};

}  // namespace apogee

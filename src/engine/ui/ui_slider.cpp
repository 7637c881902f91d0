/*
 * Keeps a value within 0..1, shows it through the anchors of a fill and a handle rect, and turns a
 * pointer position back into a value. Both value setters go through Apply, which updates the
 * visuals before SetValue calls the handlers. ValueAt reads the rect from the last layout.
 */
#include "engine/ui/ui_slider.h"

#include "engine/objects/game_object.h"
#include "engine/ui/rect_transform.h"

namespace apogee {
namespace {
float Clamped(float v) { return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f; }  // NaN reads as 0
}  // namespace

bool UiSlider::Apply(float value) {
    value = Clamped(value);
    // Compared after clamping: at 1, setting 1.5 changes nothing and raises no event.
    if (value == m_value) return false;
    m_value = value;
    UpdateVisuals();
    return true;
}

void UiSlider::SetValue(float value) {
    if (Apply(value)) m_onValueChanged.Invoke(m_value);
}

void UiSlider::SetValueWithoutNotify(float value) { Apply(value); }

void UiSlider::SetDirection(SliderDirection d) {
    m_direction = d;
    UpdateVisuals();
}

void UiSlider::SetFillRect(RectTransform* fill) {
    m_fill = fill;
    UpdateVisuals();
}

void UiSlider::SetHandleRect(RectTransform* handle) {
    m_handle = handle;
    UpdateVisuals();
}

void UiSlider::UpdateVisuals() {
    const bool horizontal = m_direction == SliderDirection::LeftToRight || m_direction == SliderDirection::RightToLeft;
    const bool reversed = m_direction == SliderDirection::RightToLeft || m_direction == SliderDirection::TopToBottom;
    const float at = reversed ? 1.0f - m_value : m_value;
    if (RectTransform* fill = m_fill.Get()) {
        Vec2 min{0, 0}, max{1, 1};
        float& lo = horizontal ? min.x : min.y;
        float& hi = horizontal ? max.x : max.y;
        // With value 0.3, LeftToRight fills 0..0.3 of the width; RightToLeft has `at` = 0.7 and
        // fills 0.7..1.
        if (reversed)
            lo = at;
        else
            hi = at;
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = m_handle.Get()) {
        Vec2 min = handle->AnchorMin(), max = handle->AnchorMax();
        // Equal anchors pin the handle along the track, while 0..1 stretches it across.
        if (horizontal) {
            min.x = max.x = at;
            min.y = 0;
            max.y = 1;
        } else {
            min.y = max.y = at;
            min.x = 0;
            max.x = 1;
        }
        handle->SetAnchors(min, max);
    }
}

float UiSlider::ValueAt(Vec2 p) const {
    const RectTransform* track = nullptr;
    // The parent is the track because anchors are fractions of the parent's rect, so this inverts
    // UpdateVisuals.
    if (const RectTransform* handle = m_handle.Get())
        if (Transform* parent = handle->transform().Parent())
            track = parent->gameObject().GetComponent<RectTransform>();
    if (!track)
        if (const RectTransform* fill = m_fill.Get())
            if (Transform* parent = fill->transform().Parent())
                track = parent->gameObject().GetComponent<RectTransform>();
    if (!track) track = gameObject().GetComponent<RectTransform>();
    if (!track) return m_value;
    const UiRect r = track->CanvasRect();
    const bool horizontal = m_direction == SliderDirection::LeftToRight || m_direction == SliderDirection::RightToLeft;
    const float span = horizontal ? r.Width() : r.Height();
    // Keeps the current value instead of dividing by an empty track's size.
    if (span <= 0) return m_value;
    float t = horizontal ? (p.x - r.xMin) / span : (p.y - r.yMin) / span;
    t = Clamped(t);
    const bool reversed = m_direction == SliderDirection::RightToLeft || m_direction == SliderDirection::TopToBottom;
    // For a track from 100 to 300, x = 150 gives 0.25, or 0.75 when reversed.
    return reversed ? 1.0f - t : t;
}

}  // namespace apogee

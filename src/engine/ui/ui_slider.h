#pragma once
// UiSlider: a value in 0..1 shown by a fill rect and a handle rect, and set by dragging a
// finger along its track (the handle's parent rect, or the slider's own). Setting the value
// clamps it and raises the value-changed handlers only when the value changes.
//
// The fill rect is stretched from the start edge to the value (its anchors); the handle is
// anchored at the value along the track.

#include <cstdint>

#include "engine/core/callback.h"
#include "engine/objects/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_selectable.h"

namespace apogee {

template <class T>
class Fields;

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class UiSlider final : public UiSelectable {
    APOGEE_COMPONENT(UiSlider, UiSelectable)
public:
    using ValueList = CallbackList<void(float)>;

    float Value() const { return m_value; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    ValueList& OnValueChanged() { return m_onValueChanged; }
    const ValueList& OnValueChanged() const { return m_onValueChanged; }

    SliderDirection Direction() const { return m_direction; }
    void SetDirection(SliderDirection d);
    RectTransform* FillRect() const { return m_fill.Get(); }
    void SetFillRect(RectTransform* fill);
    RectTransform* HandleRect() const { return m_handle.Get(); }
    void SetHandleRect(RectTransform* handle);

    // The value a finger at `canvasPosition` picks, from the track's last layout.
    float ValueAt(Vec2 canvasPosition) const;
    void Awake() override { UpdateVisuals(); }

    static void Describe(Fields<UiSlider>& f);

protected:
    void OnPointerDown(const UiPointer& pointer) override { SetValue(ValueAt(pointer.position)); }
    void OnPointerDrag(const UiPointer& pointer) override { SetValue(ValueAt(pointer.position)); }

private:
    bool Apply(float value);
    void UpdateVisuals();

    float m_value = 0;
    SliderDirection m_direction = SliderDirection::LeftToRight;
    Ref<RectTransform> m_fill;
    Ref<RectTransform> m_handle;
    ValueList m_onValueChanged;
};

}  // namespace apogee

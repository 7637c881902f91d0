#pragma once
// UiSelectable: the base of widgets that react to touches (UiButton, UiSlider). A touch that
// lands on any raycast-target graphic of the selectable's object or of its descendants is
// routed to the nearest selectable above that graphic.
//
// The selectable tints its target graphic (by default the graphic on its own object): pressed
// while a finger that went down on it is over it, disabled while it is not interactable (its
// own flag, or any canvas group above it).

#include "engine/core/math.h"
#include "engine/objects/component.h"
#include "engine/objects/ref.h"

namespace apogee {

template <class T>
class Fields;

class UiGraphic;

// A finger as a selectable sees it: position in canvas units, and whether the finger is over
// the selectable now (the topmost hit routes to it).
struct UiPointer {
    int fingerId = 0;
    Vec2 position;
    bool over = false;
};

class UiSelectable : public Component {
    APOGEE_COMPONENT(UiSelectable, Component)
public:
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool interactable) { m_interactable = interactable; }
    // Interactable itself, enabled and active, and allowed by every canvas group above it (as of
    // the last layout).
    bool IsInteractable() const;
    // A finger that went down on it is over it now.
    bool IsPressed() const { return m_pressedVisual; }

    Color NormalColor() const { return m_normalColor; }
    void SetNormalColor(Color c) { m_normalColor = c; }
    Color PressedColor() const { return m_pressedColor; }
    void SetPressedColor(Color c) { m_pressedColor = c; }
    Color DisabledColor() const { return m_disabledColor; }
    void SetDisabledColor(Color c) { m_disabledColor = c; }

    // The graphic that shows the state; the object's own graphic when none was set.
    UiGraphic* TargetGraphic() const;
    void SetTargetGraphic(UiGraphic* graphic);

    static void Describe(Fields<UiSelectable>& f);

protected:
    UiSelectable() = default;
    // A finger went down on it (only while interactable).
    virtual void OnPointerDown(const UiPointer&) {}
    // Each later frame of that finger, moved or not.
    virtual void OnPointerDrag(const UiPointer&) {}
    // The finger lifted (`over`: on this selectable) or was cancelled (`over` false).
    virtual void OnPointerUp(const UiPointer&) {}

private:
    friend class UiSystem;
    void ApplyTint();

    bool m_interactable = true;
    bool m_groupsAllow = true;
    bool m_pressedVisual = false;
    Color m_normalColor = Color::White();
    Color m_pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color m_disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Ref<UiGraphic> m_target;
};

}  // namespace apogee

#pragma once
// UiGraphic: the base of drawable widgets (UiImage, UiText). One graphic per object is drawn
// and hit-tested: the first enabled one among the object's components.

#include "engine/core/math.h"
#include "engine/objects/component.h"

namespace apogee {

template <class T>
class Fields;

class UiGraphic : public Component {
    APOGEE_COMPONENT(UiGraphic, Component)
public:
    Color GetColor() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    // Raycast targets take touches (and so hide what lies behind them from the game's touch
    // input); other graphics are only drawn.
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool target) { m_raycastTarget = target; }

    // The tint a button or slider applies for its pressed/disabled state (white when none).
    Color Tint() const { return m_tint; }
    // The colour as drawn before canvas-group alpha: colour x tint.
    Color TintedColor() const {
        return {m_color.r * m_tint.r, m_color.g * m_tint.g, m_color.b * m_tint.b, m_color.a * m_tint.a};
    }

    static void Describe(Fields<UiGraphic>& f);

protected:
    UiGraphic() = default;

private:
    friend class UiSelectable;
    friend class UiSystem;

    Color m_color = Color::White();
    Color m_tint = Color::White();
    bool m_raycastTarget = true;
};

}  // namespace apogee

#pragma once
// UiImage: a coloured sprite (texture region or procedural shape) filling its rect, optionally
// filled only partly: horizontal and vertical fills reveal the rect from one edge, the radial
// fill sweeps around the centre from an edge's midpoint. The fill amount is kept within 0..1
// (a value above 1 shows a full image).

#include <cstdint>

#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_sprite.h"

namespace apogee {

template <class T>
class Fields;

enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial };
// Horizontal: Left/Right edge; Vertical: Bottom/Top; Radial: the edge the sweep starts from.
enum class FillOrigin : uint8_t { Left, Right, Bottom, Top };

class UiImage final : public UiGraphic {
    APOGEE_COMPONENT(UiImage, UiGraphic)
public:
    const UiSprite& Sprite() const { return m_sprite; }
    void SetSprite(UiSprite sprite) { m_sprite = std::move(sprite); }

    FillMethod GetFillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod method) { m_fillMethod = method; }
    FillOrigin GetFillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(FillOrigin origin) { m_fillOrigin = origin; }
    // Radial sweeps only: clockwise (the default) or counter-clockwise.
    bool FillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool clockwise) { m_fillClockwise = clockwise; }
    float FillAmount() const { return m_fillAmount; }
    // Clamped to 0..1; NaN reads as 0.
    void SetFillAmount(float amount) { m_fillAmount = amount >= 0.0f ? (amount <= 1.0f ? amount : 1.0f) : 0.0f; }

    static void Describe(Fields<UiImage>& f);

private:
    UiSprite m_sprite;
    FillMethod m_fillMethod = FillMethod::None;
    FillOrigin m_fillOrigin = FillOrigin::Left;
    bool m_fillClockwise = true;
    float m_fillAmount = 1.0f;
};

}  // namespace apogee

#pragma once
// CanvasGroup: fades and gates a whole UI subtree. Groups nest: the alpha of every group on
// the way from the canvas multiplies, and a widget takes touches only when every group above it
// blocks input, and reacts to them only when every group is interactable. A group with blocks
// input off lets touches through to whatever lies behind (other UI, or the game's own touch
// input). A disabled group component has no effect.

#include "engine/core/math.h"
#include "engine/objects/component.h"

namespace apogee {

template <class T>
class Fields;

class CanvasGroup final : public Component {
    APOGEE_COMPONENT(CanvasGroup, Component)
public:
    float Alpha() const { return m_alpha; }
    // Kept within 0..1.
    void SetAlpha(float alpha) { m_alpha = alpha >= 0.0f ? (alpha <= 1.0f ? alpha : 1.0f) : 0.0f; }
    bool BlocksInput() const { return m_blocksInput; }
    void SetBlocksInput(bool blocks) { m_blocksInput = blocks; }
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool interactable) { m_interactable = interactable; }

    static void Describe(Fields<CanvasGroup>& f);

private:
    float m_alpha = 1.0f;
    bool m_blocksInput = true;
    bool m_interactable = true;
};

}  // namespace apogee

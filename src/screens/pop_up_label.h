#pragma once
// PopUpLabel: a world-space label that rises over the course (the "+1" of a stage picked up). A
// label handed out while others are still rising takes the first place above them where its box
// overlaps none, so back-to-back pick-ups read as a column of labels, never one garbled pile.
// Placed in the late phase of the frame it is shown (after its owner has put it in place).

#include <vector>

#include "engine/core/math.h"
#include "engine/objects/component.h"

namespace apogee {

template <class T>
class Fields;
class UiText;

class PopUpLabel : public Component {
    APOGEE_COMPONENT(PopUpLabel, Component)
public:
    // The label's box in its own canvas units (the canvas' scale turns them into world units).
    Vec2 size{200, 120};

    // The centre of the visible text in world space (the rising child, else the label itself).
    Vec3 VisibleCenter() const;

    void OnEnable() override;
    void LateUpdate() override;

    static void Describe(Fields<PopUpLabel>& f);

private:
    bool Shown() const;
    UiText* Text() const;
    bool m_placed = true;
};

}  // namespace apogee

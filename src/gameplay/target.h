#pragma once
// Target: the launch pad at the end of the course. Its trigger (tagged "Target") starts the
// rocket's arrival; its pair of side boosters joins a rocket with enough stages: AddRocketLR
// moves them to either side of the rocket, hands the pair to the rocket when the left one
// arrives, and lights both flames 0.8 s after the call.

#include "engine/objects/component.h"
#include "engine/objects/ref.h"

namespace apogee {

template <class T>
class Fields;

class Target : public Component {
    APOGEE_COMPONENT(Target, Component)
public:
    // Scene fields.
    Ref<Transform> rocketLR;  // parent of the two boosters; where the rocket stands to launch
    Ref<Transform> rocketL;   // left booster; its first child is its flame, hidden until lit
    Ref<Transform> rocketR;   // right booster; first child: its flame

    // Brings the boosters to `target` (the rocket) over `duration` seconds.
    void AddRocketLR(Transform& target, float duration);
    // The point where the rocket stands for the launch: rocketLR (nullptr when unset).
    Transform* GetStandPosition() const;

    static void Describe(Fields<Target>& f);

private:
    void ShowFlames();
};

}  // namespace apogee

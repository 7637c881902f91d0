#pragma once
// MinRocke: the mini-rocket pick-up lying on the course. The rocket's search calls PickUp; the
// pick-up then rides along as a child of the rocket, closes in on its end point at moveSpeed
// (relative to the rocket) and, on arrival, sends PlayerPickUp and destroys itself. Its collider
// is switched off at once, so a flying pick-up is never found again. Nothing allocates per frame.

#include "engine/core/math.h"
#include "engine/objects/component.h"
#include "engine/objects/ref.h"
#include "runtime/ilogic.h"

namespace apogee {

template <class T>
class Fields;
class GameObject;

class MinRocke : public Component, public ILogic {
    APOGEE_COMPONENT(MinRocke, Component)
public:
    // Scene fields.
    Ref<GameObject> locadEffect;  // shown while the pick-up waits; hidden when picked up
    float moveSpeed = 0;          // flight speed towards the rocket, units per second

    // Run-time state.
    bool m_bIsFly = false;
    Vec3 targetPosition;  // end of the flight, in the rocket's local space

    // Starts the flight towards endLocaPosition in parent's local space.
    void PickUp(Transform& parent, Vec3 endLocaPosition);
    // One step of the flight.
    void MoveFly();

    void OnFixedUpdate() override {}
    void OnUpdate() override;
    void OnLateUpdate() override {}

    void OnDestroy() override;

    static void Describe(Fields<MinRocke>& f);
};

}  // namespace apogee

#pragma once
// CameraGamingState: the run pose. Entering moves the show point to the run pose over the
// switch's duration (0.5 s when none is given); push/pull requests then set the distance along
// the view direction for the current stack, always measured from the run pose.

#include "engine/core/math.h"
#include "engine/objects/ref.h"
#include "engine/objects/transform.h"
#include "runtime/state_machine_state.h"

namespace apogee {

class CameraCenter;
class CameraAction;

class CameraGamingState final : public IState {
public:
    explicit CameraGamingState(CameraCenter& cameraCenter);

    int32_t GetStateID() const override;
    void OnEnter(StateMachine* stateMachine, IState* prevState, const EventParam& param1) override;
    void OnExit(IState*, const EventParam&) override {}
    void OnUpdate() override {}
    void OnFixedUpdate() override {}
    void OnLateUpdate() override {}

    // Moves (0.5 s) to the run pose pulled back by `offset` along the show point's view
    // direction (negative pushes in).
    void PushOrPullCamera(float offset);

    CameraCenter* center;
    Ref<Transform> showPoint;
    Ref<CameraAction> cameraAction;
    Vec3 gamingPosition{3.56f, 2.49f, -3.82f};
    Vec3 gamingAngle{25.0f, -15.0f, 0.0f};
};

}  // namespace apogee

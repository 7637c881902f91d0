#pragma once
// CameraSuccessState: the launch. Entering moves the show point to the first launch pose over
// 0.5 s; 4 s after entry (whatever state is current by then) a 2 s move goes to the second
// launch pose, looking up after the climbing rocket. Push/pull requests are measured from the
// first launch pose until that move has completed, and from the second one afterwards.

#include <memory>

#include "engine/core/math.h"
#include "engine/objects/ref.h"
#include "engine/objects/transform.h"
#include "runtime/state_machine_state.h"

namespace apogee {

class CameraCenter;
class CameraAction;
class Timer;

class CameraSuccessState final : public IState {
public:
    static constexpr float kApproachDuration = 0.5f;
    static constexpr float kLaunchDelay = 4.0f;
    static constexpr float kLaunchDuration = 2.0f;

    explicit CameraSuccessState(CameraCenter& cameraCenter);

    int32_t GetStateID() const override;
    void OnEnter(StateMachine* stateMachine, IState* prevState, const EventParam& param1) override;
    void OnExit(IState*, const EventParam&) override {}
    void OnUpdate() override {}
    void OnFixedUpdate() override {}
    void OnLateUpdate() override {}

    // Moves (0.5 s) to the push/pull base moved back by `offset` along the show point's view
    // direction, keeping the angles of the most recent move.
    void PushOrPullCamera(float offset);

    CameraCenter* center;
    Ref<Transform> showPoint;
    Ref<CameraAction> cameraAction;
    Vec3 successPosition{0.0f, -2.0f, -2.3f};
    Vec3 successAngle{5.0f, 0.0f, 0.0f};
    Vec3 launchPosition{0.0f, -16.0f, 0.5f};
    Vec3 launchAngle{-65.0f, 0.0f, 0.0f};
    Vec3 pushOrPullStart;

private:
    void StartLaunchMove();
};

}  // namespace apogee

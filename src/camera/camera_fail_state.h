#pragma once
// CameraFailState: after the rocket has lost all its stages. The show point keeps its pose and
// the rig keeps following; the camera under the show point takes a short jolt, so the break-up
// reads as a crash (its pose is back where it was when the shake ends).

#include "engine/objects/ref.h"
#include "engine/objects/transform.h"
#include "runtime/state_machine_state.h"

namespace apogee {

class CameraCenter;

class CameraFailState final : public IState {
public:
    explicit CameraFailState(CameraCenter& cameraCenter);

    int32_t GetStateID() const override;
    void OnEnter(StateMachine*, IState*, const EventParam&) override;
    void OnExit(IState*, const EventParam&) override {}
    void OnUpdate() override {}
    void OnFixedUpdate() override {}
    void OnLateUpdate() override {}

    static constexpr float kShakeSeconds = 0.6f;
    static constexpr float kShakeStrength = 0.35f;
    static constexpr int kShakeVibrato = 25;

    CameraCenter* center;
    Ref<Transform> showPoint;
};

}  // namespace apogee

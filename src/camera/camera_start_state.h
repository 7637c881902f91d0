#pragma once
// CameraStartState: the pose at every start of the play scene. Entering puts the show point at
// the start pose at once and initialises its CameraAction there, so later moves start from it.

#include "engine/core/math.h"
#include "engine/objects/ref.h"
#include "engine/objects/transform.h"
#include "runtime/state_machine_state.h"

namespace apogee {

class CameraCenter;

class CameraStartState final : public IState {
public:
    static constexpr Vec3 kStartPosition{3.56f, 2.49f, -3.82f};
    static constexpr Vec3 kStartAngle{25.0f, -15.0f, 0.0f};

    explicit CameraStartState(CameraCenter& cameraCenter);

    int32_t GetStateID() const override;
    void OnEnter(StateMachine* stateMachine, IState* prevState, const EventParam& param1) override;
    void OnExit(IState*, const EventParam&) override {}
    void OnUpdate() override {}
    void OnFixedUpdate() override {}
    void OnLateUpdate() override {}

    CameraCenter* center;
    Ref<Transform> showPoint;
};

}  // namespace apogee

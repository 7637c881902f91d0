#pragma once
// CameraCenter: the camera rig. It moves the rig node after a follow target (the rocket) with
// per-axis critically damped smoothing, keeping the offset the rig had when following began,
// and owns the camera state machine whose four states pose the show point (the rig's first
// child, which carries the main camera). It turns the camera events (CameraFollowInit ...
// CameraPushOrPull) into follow-target changes, state switches and push/pull requests.
//
// The follow step runs in the logic root's late phase, after the rocket has moved for the
// frame, so the target never trails the camera by a frame. It allocates nothing.
// Inert until CameraFollowInit: no state current, following off. On destroy it stops the
// current state and removes every registration it made with the root (while the root exists).

#include <cstdint>
#include <memory>

#include "engine/core/math.h"
#include "engine/objects/component.h"
#include "engine/objects/ref.h"
#include "engine/render/camera.h"
#include "runtime/i_event_listener.h"
#include "runtime/ilogic.h"
#include "runtime/state_machine.h"

namespace apogee {

template <class T>
class Fields;
class Transform;
class CameraStartState;
class CameraGamingState;
class CameraSuccessState;
class CameraFailState;

class CameraCenter : public Component, public ILogic, public IEventListener {
    APOGEE_COMPONENT(CameraCenter, Component)
public:
    // The camera state ids, used as the state machine's ids.
    enum class CState : int32_t { Start = 0, Gaming = 1, Fail = 2, Success = 3 };

    CameraCenter();
    ~CameraCenter() override;

    // Configuration, as authored in the scene. A frozen x holds still; a frozen y or z is
    // locked rigidly to the target (no lag).
    bool freazeX = false;
    bool freazeY = false;  // cleared by ResetFollowTarget
    bool freazeZ = false;
    float smoothTimeX = 0.3f;
    float smoothTimeY = 0.3f;
    float smoothTimeZ = 0.3f;

    // Run-time state.
    float xVelocity = 0;
    float yVelocity = 0;
    float zVelocity = 0;
    Ref<Transform> m_tFollowTarget;
    Vec3 m_vOffset;       // rig world position minus target world position when following began
    Vec3 m_vOldPosition;  // the rig position computed in the current frame
    bool m_bIsEnable = false;
    Ref<Transform> CameraShowPoint;  // the rig's first child
    Ref<Camera> MainCamera;          // looked up at creation; kept for completeness
    StateMachine CameraStateMachine;

    // Starts following `followed` and enters the Start state. Refused (error line) without a
    // show point.
    void Initialization(Transform& followed);
    // One follow step over this frame's time step.
    void UpdateCameraFollow();
    // Forwards a pull-back (positive) or push-in (negative) to the Gaming or Success state.
    void PushOrPullCamera(float offset);
    // Follows `followed` from now on and clears freazeY; with isResetOffset the offset is
    // taken anew so the rig keeps its place relative to the new target.
    void ResetFollowTarget(Transform& followed, bool isResetOffset);
    void GamingCamera(float duration);
    void SuccessCamera();
    void FailCamera();

    bool Enable() const { return m_bIsEnable; }
    void Enable(bool enable) { m_bIsEnable = enable; }
    Transform* CameraShow() const { return CameraShowPoint.Get(); }

    // The registered states (nullptr before the rig's first frame).
    CameraStartState* StartState() const { return m_startState.get(); }
    CameraGamingState* GamingState() const { return m_gamingState.get(); }
    CameraSuccessState* SuccessState() const { return m_successState.get(); }
    CameraFailState* FailState() const { return m_failState.get(); }

    // ILogic
    void OnFixedUpdate() override {}
    void OnUpdate() override {}
    void OnLateUpdate() override;

    // IEventListener
    bool HandleEvent(uint32_t key, const EventParam& param1, const EventParam& param2) override;
    int32_t GetListenerPriority(uint32_t) override { return 0; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Describe(Fields<CameraCenter>& f);

private:
    const char* CurrentStateClassName() const;

    std::unique_ptr<CameraStartState> m_startState;
    std::unique_ptr<CameraGamingState> m_gamingState;
    std::unique_ptr<CameraSuccessState> m_successState;
    std::unique_ptr<CameraFailState> m_failState;
    bool m_bIsRegistered = false;  // attached to the root in Start
};

}  // namespace apogee

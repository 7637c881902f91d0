/*
 * Drives the camera rig from game events. HandleEvent checks an event's parameters and calls the
 * matching method, which changes the follow target or switches the state machine. Apart from that,
 * OnLateUpdate moves the rig after its target each frame. Awake finds the show point, Start
 * registers with the logic root and builds the states, and Initialization then turns following on.
 */
#include "camera/camera_center.h"

#include "camera/camera_fail_state.h"
#include "camera/camera_gaming_state.h"
#include "camera/camera_start_state.h"
#include "camera/camera_success_state.h"
#include "engine/core/smooth_damp.h"
#include "engine/engine.h"
#include "engine/objects/transform.h"
#include "engine/scenes/fields.h"
#include "runtime/game_even_key.h"
#include "runtime/log.h"
#include "runtime/logic_node_mgr.h"

namespace apogee {
namespace {
// The keys the rig listens to, in the order it attaches them.
constexpr uint32_t kCameraKeys[] = {GameEvenKey::CameraFollowInit, GameEvenKey::CameraFollowReset,
                                    GameEvenKey::CameraGaming,     GameEvenKey::CameraSuccess,
                                    GameEvenKey::CameraFail,       GameEvenKey::CameraPushOrPull};

// Being constexpr lets the result serve as a case label in CurrentStateClassName.
constexpr int32_t StateId(CameraCenter::CState s) { return static_cast<int32_t>(s); }

// A node parameter that is present and still alive.
Transform* NodeOf(const EventParam& p) { return p.IsNode() ? p.AsNode() : nullptr; }
}  // namespace

// Constructor and destructor are defined here because the unique_ptr members need the complete
// state types, which the header only declares.
CameraCenter::CameraCenter() = default;
CameraCenter::~CameraCenter() = default;

void CameraCenter::Awake() {
    // Must be set before Start builds the states, as CameraFailState takes the show point in its
    // constructor.
    CameraShowPoint = transform().GetChild(0);
    MainCamera = Camera::Main(engine());
}

void CameraCenter::Start() {
    // The main camera enables after the rig is created when both load with the same file.
    if (!MainCamera) MainCamera = Camera::Main(engine());

    LogicNodeMgr* root = LogicNodeMgr::Instance();
    (void)root->AttachLogic(this, LogicType::Default, 0);
    (void)root->AttachLogic(&CameraStateMachine, LogicType::Update, 0);
    for (uint32_t key : kCameraKeys) root->AttachListener(key, this);
    m_bIsRegistered = true;

    // The rig owns the states and the machine is given plain pointers, so the states must live as
    // long as the machine may use them.
    m_startState = std::make_unique<CameraStartState>(*this);
    m_gamingState = std::make_unique<CameraGamingState>(*this);
    m_successState = std::make_unique<CameraSuccessState>(*this);
    m_failState = std::make_unique<CameraFailState>(*this);
    CameraStateMachine.RegistState(m_startState.get());
    CameraStateMachine.RegistState(m_gamingState.get());
    CameraStateMachine.RegistState(m_successState.get());
    CameraStateMachine.RegistState(m_failState.get());
}

void CameraCenter::OnDestroy() {
    // Comes before the early return, so the current state is stopped even if the root is already
    // gone. It must also happen before the state objects are destroyed.
    CameraStateMachine.StopState();
    // Nothing is detached if Start never ran or the root no longer exists; clearing the flag at
    // the end keeps a second call from detaching again.
    if (!m_bIsRegistered || !LogicNodeMgr::IsInitialized()) return;
    LogicNodeMgr* root = LogicNodeMgr::Instance();
    root->DetachLogic(this);
    root->DetachLogic(&CameraStateMachine);
    for (uint32_t key : kCameraKeys) root->DetachListener(key, this);
    m_bIsRegistered = false;
}

void CameraCenter::Initialization(Transform& followed) {
    if (!CameraShowPoint) {
        Log::Error("CameraCenter::Initialization->CameraShowPoint is NULL");
        return;
    }
    m_tFollowTarget = followed;
    m_bIsEnable = true;
    // The offset comes from where both nodes stand now, so place the rig first. A rig at (0, 5,
    // -10) and a target at (0, 1, 0) give (0, 4, -10).
    m_vOffset = transform().Position() - followed.Position();
    CameraStateMachine.SwitchState(StateId(CState::Start));
}

void CameraCenter::UpdateCameraFollow() {
    Transform* target = m_tFollowTarget.Get();
    if (!target) return;
    const Vec3 p = transform().Position();
    const Vec3 t = target->Position();
    const float dt = engine().time().DeltaTime();
    m_vOldPosition = p;

    // Each axis has its own velocity field, which must persist between frames for the smoothing to
    // work. With a target y of 10 and an offset of 4, the goal is 14: a frozen y jumps there at
    // once, a free one eases towards it. A frozen axis leaves its velocity untouched.
    const float x = freazeX ? p.x : SmoothDamp(p.x, t.x + m_vOffset.x, xVelocity, smoothTimeX, kNoSpeedLimit, dt);
    const float y =
        freazeY ? t.y + m_vOffset.y : SmoothDamp(p.y, t.y + m_vOffset.y, yVelocity, smoothTimeY, kNoSpeedLimit, dt);
    const float z =
        freazeZ ? t.z + m_vOffset.z : SmoothDamp(p.z, t.z + m_vOffset.z, zVelocity, smoothTimeZ, kNoSpeedLimit, dt);

    m_vOldPosition = {x, y, z};
    transform().SetPosition(m_vOldPosition);
}

void CameraCenter::OnLateUpdate() {
    // The target may be destroyed while following is on; the rig then stays where it is.
    if (m_bIsEnable && m_tFollowTarget) UpdateCameraFollow();
}

const char* CameraCenter::CurrentStateClassName() const {
    switch (CameraStateMachine.GetCurStateID()) {
        case StateId(CState::Start):
            return "CameraStartState";
        case StateId(CState::Gaming):
            return "CameraGamingState";
        case StateId(CState::Fail):
            return "CameraFailState";
        case StateId(CState::Success):
            return "CameraSuccessState";
        default:
            return "IState";
    }
}

void CameraCenter::PushOrPullCamera(float offset) {
    // Before the first state is entered there is nothing to push or pull. In the Start and Fail
    // states the request is logged but moves nothing.
    if (!CameraStateMachine.GetCurState()) return;
    engine().log().Info(CurrentStateClassName());
    if (CameraStateMachine.IsInState(StateId(CState::Success)))
        m_successState->PushOrPullCamera(offset);
    else if (CameraStateMachine.IsInState(StateId(CState::Gaming)))
        m_gamingState->PushOrPullCamera(offset);
}

// Without isResetOffset the old offset stays: with an offset y of 4 and a new target at y 20, the
// rig glides to 24. This neither turns following on nor changes the state, so Initialization is
// still needed first. The smoothing velocities carry over, so the rig does not lose its speed at
// the change.
void CameraCenter::ResetFollowTarget(Transform& followed, bool isResetOffset) {
    m_tFollowTarget = followed;
    freazeY = false;
    if (isResetOffset) m_vOffset = transform().Position() - followed.Position();
}

// The duration travels to the state machine as the parameter of the switch.
void CameraCenter::GamingCamera(float duration) { CameraStateMachine.SwitchState(StateId(CState::Gaming), duration); }

void CameraCenter::SuccessCamera() { CameraStateMachine.SwitchState(StateId(CState::Success)); }

void CameraCenter::FailCamera() { CameraStateMachine.SwitchState(StateId(CState::Fail)); }

// Returns false only when a parameter is missing or of the wrong type, and nothing is changed
// then. Keys it does not know return true. Each type is checked before the value is read.
bool CameraCenter::HandleEvent(uint32_t key, const EventParam& param1, const EventParam& param2) {
    switch (key) {
        case GameEvenKey::CameraFollowInit: {
            Transform* followed = NodeOf(param1);
            if (!followed) {
                Log::Error("CameraCenter::HandleEvent->GameEvenKey.CameraFollowInit : param1 is null");
                return false;
            }
            Initialization(*followed);
            return true;
        }
        case GameEvenKey::CameraFollowReset: {
            Transform* followed = NodeOf(param1);
            // Both parameters are required: a live node and a bool that says whether to take the
            // offset anew.
            if (!followed || !param2.IsBool()) {
                Log::Error("CameraCenter::HandleEvent->GameEvenKey.CameraFollowReset : param1 param2 is null");
                return false;
            }
            ResetFollowTarget(*followed, param2.AsBool());
            return true;
        }
        case GameEvenKey::CameraGaming:
            if (!param1.IsFloat()) {
                Log::Error("CameraCenter::HandleEvent->GameEvenKey.CameraGaming : param1 is null");
                return false;
            }
            GamingCamera(param1.AsFloat());
            return true;
        case GameEvenKey::CameraFail:
            FailCamera();
            return true;
        case GameEvenKey::CameraSuccess:
            SuccessCamera();
            return true;
        case GameEvenKey::CameraPushOrPull:
            if (!param1.IsFloat()) {
                Log::Error("CameraCenter::HandleEvent->GameEvenKey.CameraPushOrPull : param1 is null");
                return false;
            }
            PushOrPullCamera(param1.AsFloat());
            return true;
        default:
            return true;
    }
}

// Lists only the authored follow settings; the target, offset and velocities are set while
// running.
void CameraCenter::Describe(Fields<CameraCenter>& f) {
    f.Field("freazeX", &CameraCenter::freazeX);
    f.Field("freazeY", &CameraCenter::freazeY);
    f.Field("freazeZ", &CameraCenter::freazeZ);
    f.Field("smoothTimeX", &CameraCenter::smoothTimeX);
    f.Field("smoothTimeY", &CameraCenter::smoothTimeY);
    f.Field("smoothTimeZ", &CameraCenter::smoothTimeZ);
}

}  // namespace apogee

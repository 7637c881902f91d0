// CharacterControl: set-up, the per-frame schedule, forward motion, steering, the climb, the
// progress report and the camera pull; the field description.
#include "gameplay/character_control.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "engine/objects/layers.h"
#include "engine/objects/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scenes/component_registry.h"
#include "engine/scenes/fields.h"
#include "engine/ui/ui_image.h"
#include "game/game_manager.h"
#include "gameplay/target.h"
#include "runtime/game_even_key.h"
#include "runtime/input_event_type.h"
#include "runtime/log.h"
#include "runtime/logic_node_mgr.h"
#include "runtime/timer.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"

namespace apogee {

void CharacterControl::Awake() { m_rigidbody = gameObject().GetComponent<Rigidbody>(); }

// Call this once, with the rocket at its start position: the lane limits and the progress origin
// are both taken from the local position found here. A second call would push rocketDown into the
// stage list again and repeat the attachments.
void CharacterControl::InitValue() {
    Transform& self = transform();
    const Vec3 local = self.LocalPosition();
    // Half the lane lies on each side of the start: x = 1 with MaxLimitValue 6 gives limits of 4
    // and -2.
    m_fMaxLimit = local.x + MaxLimitValue * 0.5f;
    m_fMinLimit = local.x - MaxLimitValue * 0.5f;
    m_fStartZRecord = local.z;

    // Room for a full stack, so adding stages never reallocates during the run.
    m_rocketFloorList.reserve(static_cast<size_t>(m_iRocketMaxValue) + 1);
    // The bottom piece is the first list entry and matches the initial stage count of 1. It is
    // pushed even when the reference is null, which the checks below only log.
    m_rocketFloorList.push_back(rocketDown);
    if (Transform* down = rocketDown.Get())
        m_stackContainer = down->Parent();
    else if (Transform* up = rocketUp.Get())
        m_stackContainer = up->Parent();
    if (!rocketDown) Log::Error("CharacterControl::InitValue-> rocketDown is null");
    if (!rocketUp) Log::Error("CharacterControl::InitValue-> rocketUp is null");

    if (GameObject* canvas = destoryCanvas.Get()) canvas->SetActive(false);
    hideCanvasTimer =
        Timer::DelayTimer(0.1f, MakeCallback<&CharacterControl::HideDestoryCanvas>(this), TimerType::Loop, false);
    destoryProgressTimer =
        Timer::ProgressTimer(0.6f, MakeCallback<&CharacterControl::UpdateDestoryRocket>(this), TimerType::Loop, false);
    UpdateEmoji(Emoji::Normal);

    LogicNodeMgr* root = LogicNodeMgr::Instance();
    root->AttachListener(GameEvenKey::PlayerActive, this);
    root->AttachListener(GameEvenKey::PlayerPickUp, this);
    root->AttachListener(GameEvenKey::GetRocketHeight, this);
    (void)root->AttachLogic(this, LogicType::Default, 0);

    GameManager::Instance()->inputManager.AddListener(InputEventType::TouchMove,
                                                      MakeCallback<&CharacterControl::HorizontalMove>(this));
}

void CharacterControl::OnDestroy() {
    // With no manager initialised there is nothing to detach from, so this is tested before
    // Instance() is asked for.
    if (!LogicNodeMgr::IsInitialized()) return;
    LogicNodeMgr* root = LogicNodeMgr::Instance();
    // These calls mirror the attachments to the manager in InitValue; a key added there needs a
    // matching detach here.
    root->DetachLogic(this);
    root->DetachListener(GameEvenKey::PlayerActive, this);
    root->DetachListener(GameEvenKey::PlayerPickUp, this);
    root->DetachListener(GameEvenKey::GetRocketHeight, this);
}

// Forward motion comes first so that the pick-up search works from this frame's position, and the
// stack is updated last, after both movements. Clearing m_bIsEnable stops all four steps together.
void CharacterControl::OnUpdate() {
    if (!m_bIsEnable) return;
    CharacterMoveForward();
    CheckItemsInArea();
    CharacterMoveUp();
    UpdateRocketFloor();
}

void CharacterControl::StartMove() {
    m_bIsMoveForward = true;
    m_bIsMoveHorizontal = true;
    UIManager* ui = UIManager::Instance();
    // Both windows are shown before their references are fetched. Until this has run
    // m_gameProgress is empty, and UpdateProgress returns early.
    ui->ShowUI(UIConfig::GameProgress, UIArgs::Of({0.0f}));
    ui->ShowUI(UIConfig::FuelProgress, UIArgs::Of({FuelValue()}));
    m_gameProgress = ui->GetUIBase(UIConfig::GameProgress);
    m_fuelProgress = ui->GetUIBase(UIConfig::FuelProgress);
}

void CharacterControl::HorizontalMove(Vec3 offset) {
    if (!m_bIsMoveHorizontal) return;
    // A window not yet sized reports no width: no share of it can be steered.
    const int width = engine().input().ScreenWidth();
    if (width <= 0) return;
    // A drag of 270 pixels on a screen 1080 wide gives 0.25, which at the default speed of 8 moves
    // the rocket 2 units. No frame time is applied, because the offset is already a distance.
    CharacterMoveHorizontal(offset.x / static_cast<float>(width));
}

void CharacterControl::CharacterMoveForward() {
    if (!m_bIsMoveForward) return;
    Transform& self = transform();
    // Scaling by the frame time keeps the speed independent of the frame rate: 5 units per second
    // over 0.02 s moves 0.1 units.
    self.SetLocalPosition(self.LocalPosition() + self.Forward() * moveSpeedForward * engine().time().DeltaTime());
    UpdateProgress();
}

void CharacterControl::CharacterMoveHorizontal(float offsetValue) {
    Transform& self = transform();
    const Vec3 p = self.LocalPosition() + self.Right() * moveSpeedHorizontal * offsetValue;
    float x = p.x;
    if (p.x > m_fMaxLimit)
        x = m_fMaxLimit;
    else if (p.x < m_fMinLimit)
        x = m_fMinLimit;
    // Only x is held to the lane; y and z keep their moved values. With limits of -2 and 4, an x
    // of 5 ends at 4.
    self.SetLocalPosition({x, p.y, p.z});
}

void CharacterControl::CharacterMoveUp() {
    if (!m_bIsMoveUp) return;
    Transform& self = transform();
    const float dt = engine().time().DeltaTime();
    // The move uses the speed before this frame's gain. From rest, with acceleration 8 and frames
    // of 0.1 s, the first frame moves 0 and raises the speed to 0.8, and the second moves 0.08.
    self.SetLocalPosition(self.LocalPosition() + self.Up() * m_fUpMoveSpeed * dt);
    if (m_bIsAddUpSpeed) m_fUpMoveSpeed += m_fUpMoveAc * dt;
    // World height is sent as a share of 180, so y = 90 sends 0.5. The value is not clamped and
    // passes 1 above that height.
    LogicNodeMgr::Instance()->SendEvent(GameEvenKey::ShowLaunchScene, self.Position().y / 180.0f);
}

void CharacterControl::UpdateProgress() {
    UIBase* progress = m_gameProgress.Get();
    if (!progress) return;
    // A course of length 0 has no progress to show (and must not report infinity).
    const float value =
        MaxMoveDistance != 0 ? std::fabs(transform().LocalPosition().z - m_fStartZRecord) / MaxMoveDistance : 0.0f;
    // Being 30 units from the start on a course of 120 gives 0.25. Nothing caps the value, so
    // overshooting the course length yields more than 1.
    m_progressArgs.Set(0, value);
    progress->OnUpdate(m_progressArgs);
}

void CharacterControl::UpdateCameraPushOrPush() {
    if (!m_bIsEnable) return;
    // The pull grows with the stack: 5 stages out of 10 with a maximum of 5 sends 2.5.
    LogicNodeMgr::Instance()->SendEvent(GameEvenKey::CameraPushOrPull, m_fCameraPullMaxValue * FuelValue());
}

float CharacterControl::FuelValue() const {
    // Both counts are cast before dividing, since integer division would turn 3 of 10 into 0
    // instead of 0.3. The capacity must not be 0.
    return static_cast<float>(m_iCurRocketFloorCount) / static_cast<float>(m_iRocketMaxValue);
}

void CharacterControl::LightShake() { GameManager::Instance()->LightShake(); }

namespace {
// Face materials in the form renderers take them ("materials" of a MeshRenderer: library names
// or material objects), read through the renderer's own description so both read alike.
struct MaterialListCodec : PlainCopy<std::vector<std::shared_ptr<Material>>> {
    // Fills a throwaway MeshRenderer through its registered "materials" reader and takes the list
    // from it. The output is assigned only after a successful read, so a failure leaves it
    // untouched.
    bool Read(const Json& j, Value& out, FieldReader& r) const {
        const ComponentType* type = ComponentRegistry::Find<MeshRenderer>();
        const FieldEntry* materials = type ? type->fields.Find("materials") : nullptr;
        if (!materials) return r.Fail("materials cannot be read: MeshRenderer is not registered");
        MeshRenderer scratch;
        if (!materials->read(j, type->Target(scratch), r)) return false;
        out = scratch.SharedMaterials();
        return true;
    }
};
}  // namespace

// These strings are the names the fields are described under, unusual spellings included, so
// renaming one means changing the data that uses it too.
void CharacterControl::Describe(Fields<CharacterControl>& f) {
    f.Field("MaxLimitValue", &CharacterControl::MaxLimitValue);
    f.Field("MaxMoveDistance", &CharacterControl::MaxMoveDistance);
    f.Field("Model", &CharacterControl::Model);
    f.Field("cameraFollowTarget", &CharacterControl::cameraFollowTarget);
    f.Field("rocketUp", &CharacterControl::rocketUp);
    f.Field("rocketDown", &CharacterControl::rocketDown);
    f.Field("destoryCanvas", &CharacterControl::destoryCanvas);
    f.Field("destoryProgress", &CharacterControl::destoryProgress);
    f.Field("launchEffect", &CharacterControl::launchEffect);
    f.Field("smokeTail", &CharacterControl::smokeTail);
    f.Field("speedLine", &CharacterControl::speedLine);
    f.Field("moveSpeedForward", &CharacterControl::moveSpeedForward);
    f.Field("moveSpeedHorizontal", &CharacterControl::moveSpeedHorizontal);
    f.Field("itemsLayer", &CharacterControl::itemsLayer, LayerMaskCodec{});
    f.Field("center", &CharacterControl::center);
    f.Field("radius", &CharacterControl::radius);
    f.Field("checkEnable", &CharacterControl::checkEnable);
    f.Field("emojiMaterial", &CharacterControl::emojiMaterial, MaterialListCodec{});
    f.Field("characterRenderer", &CharacterControl::characterRenderer);
    f.Field("breakUpPartMass", &CharacterControl::breakUpPartMass);
    f.Field("breakUpDebris", &CharacterControl::breakUpDebris, AtMost(8));
}

}  // namespace apogee

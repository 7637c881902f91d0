// CharacterControl: the event handler, the trigger contacts, the arrival at the target, the
// launch with its stage burn, the landing on the planet and the break-up.
#include <string>

#include "engine/core/quoted_input.h"
#include "engine/core/random.h"
#include "engine/engine.h"
#include "engine/objects/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/scenes/instantiate.h"
#include "engine/tween/tweens.h"
#include "gameplay/character_control.h"
#include "gameplay/obstacle_wall.h"
#include "gameplay/planet.h"
#include "gameplay/tag_layer.h"
#include "gameplay/target.h"
#include "runtime/component_tool.h"
#include "runtime/game_even_key.h"
#include "runtime/log.h"
#include "runtime/logic_node_mgr.h"
#include "runtime/object_pool_manager.h"
#include "runtime/object_pool_type.h"
#include "runtime/sound_fx.h"
#include "runtime/timer.h"
#include "ui/ui_base.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"

namespace apogee {
namespace {
void Send(uint32_t key, EventParam param1 = {}, EventParam param2 = {}) {
    LogicNodeMgr::Instance()->SendEvent(key, std::move(param1), std::move(param2));
}

// An empty or expired Ref is skipped, so callers may pass optional scene objects without checking
// them first.
void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* go = object.Get()) go->SetActive(active);
}

// Takes `node` off its parent where it is in the world and lets it fall (or fly, with a push).
Rigidbody& Drop(Transform& node) {
    node.SetParent(nullptr, true);
    // An existing body is reused, so dropping the same node twice is harmless; the body is
    // returned so that the caller can push it.
    return ComponentTool::GetOrAddComponent<Rigidbody>(node);
}
}  // namespace

// Unknown keys also return true; false comes back only when GetRocketHeight arrives without a
// callback to receive the answer.
bool CharacterControl::HandleEvent(uint32_t key, const EventParam& param1, const EventParam&) {
    switch (key) {
        case GameEvenKey::PlayerActive:
            StartMove();
            return true;
        case GameEvenKey::PlayerPickUp:
            PickUpMinRocket();
            return true;
        case GameEvenKey::GetRocketHeight:
            if (!param1.IsCallBack()) {
                Log::Error("CharacterControl::HandleEvent->GameEvenKey.GetRocketHeight : param1 is null");
                return false;
            }
            param1.AsCallBack()(GetRocketHeight());
            return true;
        default:
            return true;
    }
}

int32_t CharacterControl::GetListenerPriority(uint32_t) { return 0; }

void CharacterControl::OnTriggerEnter(Collider& other) {
    if (m_bIsRunOver) return;
    GameObject& go = other.gameObject();
    if (other.CompareTag(TagLayer::tagTarget)) {
        // Stored before the routine starts, because ArriveAnimation reads m_target once its
        // one-second slide is over.
        m_target = go.GetComponent<Target>();
        m_bIsMoveHorizontal = false;
        StartRoutine(ArriveAnimation());
    } else if (other.CompareTag(TagLayer::tagObstacleWall)) {
        ObstacleWall* wall = go.GetComponent<ObstacleWall>();
        if (!wall) {
            Log::Error("CharacterControl::OnTriggerEnter-> " + QuoteInput(go.Name()) +
                       " is tagged ObstacleWall but has no ObstacleWall");
            return;
        }
        // The wall decides how many stages are lost at this position. If the rocket survives, the
        // stack begins to close up after 0.2 s, and a new bottom piece starts growing in at 0.4 s
        // if any stage was lost.
        ReduceRocketFloor(wall->GetAreaBox(transform().Position(), 0.15f), 0.2f);
    } else if (other.CompareTag(TagLayer::tagObstacleGround)) {
        Timer::DelayTimer(0.15f, MakeCallback<&CharacterControl::OnWaterEffectDelay>(this), TimerType::Once, true);
        SoundFx::Play(SoundEffect::WearFizz, 1.0f, 0.5f);
        // Contacts can arrive before set-up (the first frame's physics runs before any start).
        if (hideCanvasTimer) hideCanvasTimer->Pause();
        // Entering the ground restarts the wear gauge and holds the hide timer; OnTriggerExit does
        // the reverse.
        if (destoryProgressTimer) destoryProgressTimer->Reset();
    } else if (other.CompareTag(TagLayer::tagPlanet)) {
        Planet* planet = go.GetComponent<Planet>();
        if (!planet) {
            Log::Error("CharacterControl::OnTriggerEnter-> " + QuoteInput(go.Name()) +
                       " is tagged Planet but has no Planet");
            return;
        }
        LandPlanet(*planet);
        m_bIsMoveUp = false;
    } else if (other.CompareTag(TagLayer::tagObstacleGear)) {
        SoundFx::Play(SoundEffect::GearClank);
        // Losing the last stage this way ends in DestroyAllFail, just as touching a bridge does.
        DestoryRocketFloor(1);
    } else if (other.CompareTag(TagLayer::tagObstacleBridge)) {
        DestroyAllFail();
    } else if (other.CompareTag(TagLayer::tagStopMove)) {
        m_bIsMoveForward = false;
        m_bIsMoveHorizontal = false;
    }
}

void CharacterControl::OnTriggerExit(Collider& other) {
    if (m_bIsRunOver || !other.CompareTag(TagLayer::tagObstacleGround)) return;
    if (hideCanvasTimer) hideCanvasTimer->Reset();
    if (destoryProgressTimer) destoryProgressTimer->Pause();
}

void CharacterControl::OnWaterEffectDelay() {
    // Read when the delay fires, not at the contact, so the ripple appears where the rocket is
    // 0.15 s later, at height 0.
    const Vec3 p = transform().Position();
    if (GameObject* ripple = ObjectPoolManager::instance().GetGameObject(ObjectPoolType::WaterEffect, 2.0f))
        ripple->transform().SetPosition({p.x, 0, p.z + 0.1f});
}

// Starts the same arrival as the target contact but leaves m_target as it was; if that is empty,
// the rocket launches from where it stands.
void CharacterControl::ArriveTarget() {
    m_bIsMoveHorizontal = false;
    StartRoutine(ArriveAnimation());
}

// Runs in three steps: one second to centre, one second to reach the stand and, for a tall stack,
// one more for the boosters. LaunchRocket then takes over.
Routine CharacterControl::ArriveAnimation() {
    float timer = 0;
    const float duration = 1;
    while (timer < duration) {
        timer += engine().time().DeltaTime();
        Transform& self = transform();
        const Vec3 p = self.Position();
        // Blends from the current x, not the starting one, so the slide closes in faster than
        // linearly. With 0.25 s frames, x = 4 goes to 3, 1.5, 0.375 and 0; the last factor is
        // clamped to 1, so x ends exactly at 0. Reading y and z afresh keeps any other movement.
        self.SetPosition({Lerp(p.x, 0.0f, Clamp01(timer / duration)), p.y, p.z});
        co_await NextFrame();
    }
    // UpdateRocketFloor must rest during the launch: burnt stages stay in m_rocketFloorList, and
    // it would keep pulling them and the re-parented nose back towards their stack slots.
    m_bIsUpdateFloor = false;
    m_bIsMoveForward = false;
    UIManager::Instance()->ExitUI(UIConfig::GameProgress);
    Send(GameEvenKey::CameraSuccess);
    Target* target = m_target.Get();
    if (!target) Log::Error("CharacterControl::ArriveAnimation-> m_target is null: the rocket launches where it is");
    // Without a target this becomes null, which skips both the move below and the booster drop in
    // LoseRocketFloor.
    rocketLR = target ? target->GetStandPosition() : nullptr;
    if (Transform* stand = rocketLR.Get()) Tweens::Move(transform(), stand->Position(), 1).SetEase(Ease::Linear);
    co_await WaitSeconds(1);
    // Five stages launch at once; six or more, with a target, get the boosters first and launch a
    // second later.
    if (m_iCurRocketFloorCount < 6 || !target) {
        LaunchRocket();
        co_return;
    }
    target->AddRocketLR(transform(), 0.8f);
    co_await WaitSeconds(1);
    LaunchRocket();
}

void CharacterControl::LaunchRocket() {
    UpdateCameraPushOrPush();
    SetActive(launchEffect, true);
    if (Rigidbody* body = m_rigidbody.Get()) body->SetKinematic(true);
    if (Collider* own = gameObject().GetComponent<Collider>()) own->SetEnabled(false);
    StartRoutine(LoseRocketFloor());
}

// The whole flight as one timeline. The stage burn starts at 4 s, or at 4.5 s when boosters were
// dropped, and takes 0.6 s per stage, so five stages burn for 3 s. LandPlanet and DestroyAllFail
// cut it short through StopAllRoutines, in which case the success report at the end is not sent
// from here.
Routine CharacterControl::LoseRocketFloor() {
    // t = 0: the pad shakes.
    SoundFx::Play(SoundEffect::Launch);
    if (Camera* camera = Camera::Main(engine())) Tweens::ShakePosition(camera->transform(), 5, 0.03f, 20, 90, true);
    m_hapticTimer = Timer::DelayTimer(0.1f, MakeCallback<&CharacterControl::LightShake>(this), TimerType::Loop, true);
    // The stop callback holds this particular timer, so it still ends the right one if
    // m_hapticTimer is replaced within the 4 s. It is a timer of its own, not a step of this
    // routine.
    const std::shared_ptr<Timer> ticks = m_hapticTimer;
    Timer::DelayTimer(4, CallBackItem<>::From([ticks] {
                          if (!ticks) return;
                          ticks->Pause();
                          ticks->Cancel();
                      }),
                      TimerType::Once, true);
    co_await WaitSeconds(1);

    // t = 1 s: lift-off.
    m_bIsMoveUp = true;
    UIManager::Instance()->ExitUI(UIConfig::HomePanel);
    co_await WaitSeconds(1);

    // t = 2 s: coasting; the player steers again and the camera moves up to the nose.
    m_bIsAddUpSpeed = false;
    m_bIsMoveHorizontal = true;
    Transform* follow = cameraFollowTarget.Get();
    if (Transform* nose = rocketUp.Get(); nose && follow) {
        // Nose and follow target now share a parent, so the nose's local position can serve
        // directly as the end point of the follow target's local move.
        nose->SetParent(follow->Parent(), true);
        Tweens::LocalMove(*follow, nose->LocalPosition(), 0.8f).SetSpeedBased();
    }
    co_await WaitSeconds(2);

    // t = 4 s: the boosters come off.
    if (Transform* pair = rocketLR.Get()) {
        // Both children are fetched before either is dropped: detaching the first would shift the
        // second to index 0.
        Transform* boosters[2] = {pair->GetChild(0), pair->GetChild(1)};
        const Vec3 from = transform().Position();
        for (Transform* booster : boosters)
            if (booster) Drop(*booster).AddExplosionForce(200, from, 5);
        SoundFx::Play(SoundEffect::StageDrop, 0.8f);
        co_await WaitSeconds(0.5f);
    }

    // The stage burn: each stage burns for 0.6 s, then drops away.
    SetActive(speedLine, true);
    SetActive(smokeTail, false);
    // Fixed before the loop because each burn lowers the live count. Testing against that count
    // would stop a stack of six after three stages, when i and the count are both 3.
    const int k = m_iCurRocketFloorCount;
    m_fUpMoveAc *= 0.8f;
    for (int i = 0; i < k; ++i) {
        if (!m_bIsMoveUp) co_return;
        // A list shorter than the count only ends the burn; the nose flame and the success report
        // still follow.
        if (i >= static_cast<int>(m_rocketFloorList.size())) break;
        // Dropped stages are not erased from the list, so index i keeps pointing at the next one
        // up. The Ref is resolved again after the wait, as the stage may be gone by then.
        const Ref<Transform> stage = m_rocketFloorList[static_cast<size_t>(i)];
        Ref<GameObject> flame = launchEffect;
        if (i > 0) {
            // Cleared so that a failed copy leaves nothing to switch off after the burn, rather
            // than falling back to the shared launchEffect.
            flame = nullptr;
            if (GameObject* source = launchEffect.Get(); source && stage) {
                if (GameObject* copy = Instantiate(*source, stage.Get())) {
                    copy->transform().SetLocalPosition(Vec3::Zero());
                    // The source was switched off after the first burn, so the copy has to be
                    // switched on explicitly.
                    copy->SetActive(true);
                    flame = copy;
                }
            }
        }
        m_bIsAddUpSpeed = true;
        SoundFx::Burn(i);
        co_await WaitSeconds(0.6f);
        SetActive(flame, false);
        m_bIsAddUpSpeed = false;
        if (Transform* s = stage.Get()) Drop(*s);
        SoundFx::Play(SoundEffect::StageDrop);
        m_iCurRocketFloorCount -= 1;
        LightShake();
        // Must follow the decrement, since the fuel bar and the face are both worked out from the
        // current count.
        UpdateFuelProgress();
    }
    // Repeats the loop's check for the time spent in the last burn.
    if (!m_bIsMoveUp) co_return;

    // The nose's own flame.
    if (GameObject* flame = launchEffect.Get()) {
        if (Transform* nose = rocketUp.Get()) flame->transform().SetPosition(nose->Position());
        flame->SetActive(true);
    }
    // The acceleration stays off from the last burn on, so this only records the flame's boost.
    m_fUpMoveAc *= 1.5f;
    co_await WaitSeconds(1);

    // Slow-down to rest in 1 s.
    m_bIsAddUpSpeed = false;
    // The starting speed is captured once, so each tick scales the same value: from 8, progress
    // 0.25 gives 6 and 0.5 gives 4. Scaling the live speed would compound the reductions.
    const float s = m_fUpMoveSpeed;
    Timer::ProgressTimer(
        1, CallBackItem<float>::From(this, [this, s](float progress) { m_fUpMoveSpeed = (1 - progress) * s; }),
        TimerType::Once, true);
    co_await WaitSeconds(1);

    SetActive(launchEffect, false);
    EndRun();
    Send(GameEvenKey::GameFinish, true);
    UpdateEmoji(Emoji::Normal);
    SetActive(speedLine, false);
}

void CharacterControl::LandPlanet(Planet& planet) {
    EndRun();
    SoundFx::Play(SoundEffect::Landing);
    Send(GameEvenKey::CameraFollowReset, rocketUp.Get(), false);
    // Ends the launch routine at its current wait, so no further stage burns and its own
    // GameFinish does not add to the one sent by finish.
    StopAllRoutines();
    UpdateEmoji(Emoji::Normal);
    SetActive(speedLine, false);
    SetActive(launchEffect, false);
    if (UIBase* fuel = m_fuelProgress.Get()) fuel->OnExit();
    for (const Ref<Transform>& stage : m_rocketFloorList)
        if (Transform* s = stage.Get()) Drop(*s);

    Transform* nose = rocketUp.Get();
    Transform* land = planet.GetLandPoint();
    // The callback runs about a second later, when the planet may no longer exist; the flag is
    // then skipped but the finish is still reported.
    const Ref<Planet> planetRef(planet);
    auto finish = [planetRef] {
        if (Planet* p = planetRef.Get()) p->ShowFlag();
        Send(GameEvenKey::GameFinish, true);
    };
    if (!nose || !land) {
        // Nothing to glide: the landing completes at once.
        Log::Error(!nose ? "CharacterControl::LandPlanet-> rocketUp is null"
                         : "CharacterControl::LandPlanet-> the planet has no landPoint");
        finish();
        return;
    }
    Tweens::Move(*nose, land->Position(), 1);
    // The move and the turn both last one second; finish hangs on the turn alone so that it runs
    // once.
    Tweens::Rotate(*nose, land->EulerAngles(), 1).OnComplete(TweenCallback::From(std::move(finish)));
}

// The common end for a bridge hit and for losing the last stage to a wall, a gear or wear.
void CharacterControl::DestroyAllFail() {
    // The arrival and the launch end with the rocket: a wreck never launches or reports success.
    StopAllRoutines();
    EndRun();
    SoundFx::Play(SoundEffect::BreakUp);
    m_bIsEnable = false;
    m_bIsMoveForward = false;
    m_bIsMoveHorizontal = false;
    if (UIBase* fuel = m_fuelProgress.Get()) fuel->OnExit();
    if (Transform* nose = rocketUp.Get())
        if (Transform* broken = nose->GetChild(0)) broken->gameObject().SetActive(true);
    SetActive(destoryCanvas, false);
    // Both ground timers are cancelled, so that neither goes on working on a rocket that has
    // already broken up.
    if (hideCanvasTimer) hideCanvasTimer->Cancel();
    if (destoryProgressTimer) destoryProgressTimer->Cancel();
    if (Rigidbody* body = m_rigidbody.Get()) body->SetKinematic(true);

    if (GameObject* model = Model.Get()) {
        Transform& parts = model->transform();
        const int c = parts.ChildCount();
        for (int n = 0; n < c; ++n) {
            // Each pass detaches the first child, so the next part moves up to index 0. Using n as
            // the index would skip every second part, which is also why the count is taken
            // beforehand.
            Transform* part = parts.GetChild(0);
            if (!part) break;
            ComponentTool::GetOrAddComponent<SphereCollider>(*part);
            Rigidbody& body = ComponentTool::GetOrAddComponent<Rigidbody>(*part);
            body.SetMass(breakUpPartMass);
            // The blast centre is drawn anew for each part, within one unit of the rocket, so the
            // parts scatter unevenly.
            body.AddExplosionForce(10, transform().Position() + Random::Global().InsideUnitSphere(), 10);
            part->SetParent(nullptr, true);
        }
    }
    ObjectPoolManager& pools = ObjectPoolManager::instance();
    for (int n = 0; n < breakUpDebris; ++n) {
        // Debris effects are stacked 0.8 apart above the rocket's position, at heights 0.4, 1.2,
        // 2.0 and so on.
        const Vec3 at = transform().Position() + Vec3{0, 0.4f + 0.8f * static_cast<float>(n), 0};
        (void)pools.GetGameObject(ObjectPoolType::RocketEffect, at, {-90, 0, 0}, 2.0f);
    }
    Send(GameEvenKey::GameFinish, false);
    Send(GameEvenKey::CameraFail);
}

// This is the world height, not the distance climbed since lift-off.
float CharacterControl::GetRocketHeight() const { return transform().Position().y; }

}  // namespace apogee

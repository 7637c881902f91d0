// CharacterControl: the stage stack (gaining, losing and arranging stages), the pick-up search,
// the fuel bar, the wear gauge of dangerous ground and the character's face.
#include <string>
#include <utility>

#include "engine/engine.h"
#include "engine/objects/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scenes/instantiate.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_image.h"
#include "gameplay/character_control.h"
#include "gameplay/min_rocke.h"
#include "gameplay/tag_layer.h"
#include "runtime/log.h"
#include "runtime/object_pool_manager.h"
#include "runtime/object_pool_type.h"
#include "runtime/sound_fx.h"
#include "runtime/timer.h"
#include "ui/ui_base.h"

namespace apogee {
namespace {
// Scales `node` up to `scale` and back to 1 in two 0.2 s tweens: one beat of the pulse wave.
void Pulse(Transform& node, Vec3 scale, const Object* owner) {
    const Ref<Transform> ref(node);
    Tweens::Scale(node, scale, 0.2f).OnComplete(TweenCallback::From(owner, [ref] {
        if (Transform* t = ref.Get()) Tweens::Scale(*t, Vec3::One(), 0.2f);
    }));
}
}  // namespace

void CharacterControl::CheckItemsInArea() {
    if (!checkEnable) return;
    Physics::OverlapSphere(transform().Position() + center, radius, itemsLayer, m_overlapResults);
    for (Collider* found : m_overlapResults) {
        if (!found->CompareTag(TagLayer::tagMinRocket)) continue;
        if (MinRocke* pickUp = found->gameObject().GetComponent<MinRocke>()) pickUp->PickUp(transform(), {0, 0.1f, 0});
    }
}

void CharacterControl::PickUpMinRocket() {
    if (m_iCurRocketFloorCount < m_iRocketMaxValue) AddRocketFloor();
    SoundFx::PickUp(m_iCurRocketFloorCount);
}

void CharacterControl::AddRocketFloor() {
    Transform* container = m_stackContainer.Get();
    GameObject* stage = ObjectPoolManager::instance().GetGameObject(ObjectPoolType::RocketMiddle, 0.0f);
    if (!stage || !container) {
        // Without a stage (no pool, or its template failed) or a stack to put it on, the count
        // stays as it is so that it keeps matching the stages the player sees.
        if (stage) ObjectPoolManager::instance().RemoveGameObject(ObjectPoolType::RocketMiddle, stage);
        Log::Error(!container ? "CharacterControl::AddRocketFloor-> the stack container is null"
                              : "CharacterControl::AddRocketFloor-> no stage from the RocketMiddle pool");
        return;
    }
    Transform& s = stage->transform();
    s.SetParent(container, false);
    s.SetLocalPosition(Vec3::Zero());
    const size_t at = m_rocketFloorList.empty() ? 0 : 1;
    m_rocketFloorList.insert(m_rocketFloorList.begin() + static_cast<std::ptrdiff_t>(at), Ref<Transform>(s));
    m_iCurRocketFloorCount += 1;
    LightShake();

    if (GameObject* label = ObjectPoolManager::instance().GetGameObject(ObjectPoolType::NumberCanvas, 2.0f)) {
        Transform& l = label->transform();
        l.SetParent(container, false);
        const Vec3 nose = rocketUp ? rocketUp->LocalPosition() : Vec3::Zero();
        l.SetLocalPosition(nose + Vec3{1, 0, 0});
    }
    StartRoutine(AddRocketFloorAnimation());
    UpdateFuelProgress();
    UpdateCameraPushOrPush();
}

Routine CharacterControl::AddRocketFloorAnimation() {
    const int k = m_iCurRocketFloorCount;
    for (int i = 0; i < k; ++i) {
        // The wave stops where the stack ends now: stages lost meanwhile are not pulsed.
        if (i > m_iCurRocketFloorCount - 1 || i >= static_cast<int>(m_rocketFloorList.size())) break;
        if (Transform* stage = m_rocketFloorList[static_cast<size_t>(i)].Get()) Pulse(*stage, {1.2f, 1, 1.2f}, this);
        co_await WaitSeconds(0.1f);
    }
    // A coroutine ends by falling off its body (an implicit co_return): no value is missing.
    // cppcheck-suppress missingReturn
    if (Transform* nose = rocketUp.Get()) Pulse(*nose, {1.2f, 1.2f, 1.2f}, this);
}

void CharacterControl::DestoryRocketFloor(int num) {
    ObjectPoolManager& pools = ObjectPoolManager::instance();
    for (int n = 0; n < num; ++n) {
        if (m_iCurRocketFloorCount > 1 && m_rocketFloorList.size() > 1) {
            const Ref<Transform> lowest = m_rocketFloorList[1];
            m_rocketFloorList.erase(m_rocketFloorList.begin() + 1);
            if (Transform* s = lowest.Get()) {
                s->SetParent(nullptr, true);
                pools.GetGameObject(ObjectPoolType::RocketEffect, s->Position(), {-90, 0, 0}, 2.0f);
                pools.RemoveGameObject(ObjectPoolType::RocketMiddle, &s->gameObject());
            }
        }
        m_iCurRocketFloorCount -= 1;
    }
    LightShake();
    if (m_iCurRocketFloorCount < 1) DestroyAllFail();
    UpdateFuelProgress();
    UpdateCameraPushOrPush();
}

void CharacterControl::ReduceRocketFloor(int num, float delayUpdate) {
    LightShake();
    if (num > 0) SoundFx::Play(SoundEffect::WallThud);
    if (m_iCurRocketFloorCount - num <= 0) {
        DestroyAllFail();
        return;
    }
    for (int n = 0; n < num && !m_rocketFloorList.empty(); ++n) {
        if (Transform* s = m_rocketFloorList.front().Get()) s->SetParent(nullptr, true);
        m_rocketFloorList.erase(m_rocketFloorList.begin());
        m_iCurRocketFloorCount -= 1;
    }
    m_bIsUpdateFloor = false;
    Timer::DelayTimer(delayUpdate, MakeCallback<&CharacterControl::ResumeUpdateFloor>(this), TimerType::Once, true);
    // A graze that knocked nothing off keeps its bottom piece: swapping it would hand the
    // rocket's own bottom piece (the template of later ones) to the middle-stage pool.
    if (num > 0)
        Timer::DelayTimer(delayUpdate + 0.2f, CallBackItem<>::From(this, [this] { DownRoketSwitch(0.2f); }),
                          TimerType::Once, true);
    UpdateFuelProgress();
    UpdateCameraPushOrPush();
}

void CharacterControl::ResumeUpdateFloor() { m_bIsUpdateFloor = true; }

void CharacterControl::DownRoketSwitch(float duration) {
    Transform* container = m_stackContainer.Get();
    Transform* lowest = m_rocketFloorList.empty() ? nullptr : m_rocketFloorList.front().Get();
    if (!rocketDown || !container || !lowest) return;
    GameObject* copy = Instantiate(rocketDown->gameObject(), container);
    if (!copy) return;
    Transform& down = copy->transform();
    down.SetLocalPosition(lowest->LocalPosition());
    // The original may have been knocked off the stack: its rotation is the world's now.
    down.SetLocalRotation(Quat::Identity());
    down.SetLocalScale(Vec3::Zero());
    const Ref<Transform> downRef(down);
    StartRoutine(ScaleAnimation(
        Ref<Transform>(lowest), Vec3::Zero(), duration, CallBackItem<>::From(this, [this, downRef] {
            if (m_rocketFloorList.empty()) return;
            if (Transform* old = m_rocketFloorList.front().Get()) {
                ObjectPoolManager::instance().RemoveGameObject(ObjectPoolType::RocketMiddle, &old->gameObject());
                old->SetLocalScale(Vec3::One());
            }
            m_rocketFloorList.front() = downRef;
        })));
    StartRoutine(ScaleAnimation(downRef, Vec3::One(), duration, {}));
}

Routine CharacterControl::ScaleAnimation(Ref<Transform> target, Vec3 scale, float duration, CallBackItem<> callBack) {
    float timer = 0;
    const Vec3 start = target ? target->LocalScale() : Vec3::One();
    while (timer < duration) {
        timer += engine().time().DeltaTime();
        Transform* t = target.Get();
        if (!t) break;
        t->SetLocalScale(Lerp(start, scale, Clamp01(timer / duration)));
        co_await NextFrame();
    }
    // A coroutine ends by falling off its body (an implicit co_return): no value is missing.
    // cppcheck-suppress missingReturn
    if (callBack) callBack();
}

void CharacterControl::UpdateRocketFloor() {
    if (!m_bIsUpdateFloor) return;
    const size_t n = m_rocketFloorList.size();
    float t = 0.1f;
    for (size_t i = 0; i < n; ++i) {
        if (Transform* stage = m_rocketFloorList[i].Get()) {
            const Vec3 slot{0, m_fRocketInterval * static_cast<float>(i), 0};
            stage->SetLocalPosition(Lerp(stage->LocalPosition(), slot, Clamp01(t)));
        }
        t += 0.05f;
    }
    if (Transform* nose = rocketUp.Get()) {
        const Vec3 slot{0, m_fRocketInterval * static_cast<float>(n), 0};
        nose->SetLocalPosition(Lerp(nose->LocalPosition(), slot, Clamp01(t)));
    }
}

void CharacterControl::UpdateFuelProgress() {
    // Before the first touch there is no fuel bar yet; it reads the count when it is shown.
    if (UIBase* fuel = m_fuelProgress.Get()) {
        m_fuelArgs.Set(0, FuelValue());
        fuel->OnUpdate(m_fuelArgs);
    }
    UpdateEmoji(EmojiForFloorCount(m_iCurRocketFloorCount));
}

void CharacterControl::UpdateDestoryRocket(float value) {
    if (GameObject* canvas = destoryCanvas.Get()) canvas->SetActive(true);
    if (UiImage* image = destoryProgress.Get()) image->SetFillAmount(1 - value);
    if (value == 1) SoundFx::Play(SoundEffect::WearFizz);
    if (value == 1) DestoryRocketFloor(1);
}

void CharacterControl::HideDestoryCanvas() {
    if (GameObject* canvas = destoryCanvas.Get()) canvas->SetActive(false);
}

void CharacterControl::UpdateEmoji(Emoji emoji) {
    if (emoji == Emoji::None || emoji == emojiType) return;
    emojiType = emoji;
    MeshRenderer* renderer = characterRenderer.Get();
    const auto index = static_cast<size_t>(emoji);
    if (!renderer || index >= emojiMaterial.size() || !emojiMaterial[index]) {
        Log::Warn("CharacterControl::UpdateEmoji-> no face material " + std::to_string(static_cast<int>(emoji)) +
                  " (emojiMaterial holds " + std::to_string(emojiMaterial.size()) + ") or no characterRenderer");
        return;
    }
    std::vector<std::shared_ptr<Material>> materials = renderer->SharedMaterials();
    if (materials.size() < 2) materials.resize(2, materials.empty() ? nullptr : materials.front());
    materials[1] = emojiMaterial[index];
    renderer->SetSharedMaterials(std::move(materials));
}

}  // namespace apogee

#pragma once
// CharacterControl: the player's rocket, and the whole run it carries. It runs forward along
// the course, steers sideways by the finger's drag (direct: the drag's share of the screen
// width times moveSpeedHorizontal, clamped to the lane), keeps the stack of stages that pick-ups
// add and obstacles knock off, reacts to its trigger contacts, centres on the launch pad, burns
// its stages one by one while it climbs, lands on the planet or hovers when the fuel is gone,
// and breaks apart when the stack runs out on the course. It reports to the HUD, the camera, the
// level scene and the game flow through keyed events.
//
// The source follows the class's seams: character_control.cpp (set-up, the frame, movement,
// steering, climb, progress, camera pull), character_control_stack.cpp (stages, pick-up search,
// fuel bar, wear gauge, face) and character_control_launch.cpp (events, contacts, arrival,
// launch, landing, break-up).
//
// Once the run is over (landed, hovering or broken) later contacts are ignored, so a gear or a
// bridge that reaches the wreck sends no second finish. The fuel bar may be missing (a stage
// gained or a break-up before the first touch): those updates are skipped, and the bar shows
// the right count when it appears. The pick-up search reuses one result list and the stack
// layout allocates nothing per frame.
//
// The launch switches the collider on the rocket's own object off, so the planet is met by the
// nose's trigger (assets/Prefabs/Rocket.json): on the course it belongs to Model's kinematic
// body, whose contacts nothing handles, and from 2 s after the launch, when the nose moves under
// the rocket itself, it reports to the rocket.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/objects/component.h"
#include "engine/objects/ref.h"
#include "gameplay/emoji.h"
#include "runtime/callback_shapes.h"
#include "runtime/i_event_listener.h"
#include "runtime/ilogic.h"
#include "ui/ui_args.h"

namespace apogee {

template <class T>
class Fields;
class Collider;
class Material;
class MeshRenderer;
class Planet;
class Rigidbody;
class Target;
class Timer;
class UIBase;
class UiImage;

class CharacterControl : public Component, public ILogic, public IEventListener {
    APOGEE_COMPONENT(CharacterControl, Component)
public:
    using Emoji = apogee::Emoji;

    // Set in the scene.
    float MaxLimitValue = 0;                               // width of the steering lane, centred on the start x
    float MaxMoveDistance = 0;                             // course length along local z: the progress divisor
    Ref<GameObject> Model;                                 // the visible parts, blown apart on failure
    Ref<Transform> cameraFollowTarget;                     // what the camera follows
    Ref<Transform> rocketUp;                               // the nose, one spacing above the highest stage
    Ref<Transform> rocketDown;                             // the bottom piece and the template of later ones
    Ref<GameObject> destoryCanvas;                         // wear gauge on dangerous ground
    Ref<UiImage> destoryProgress;                          // its filled image
    Ref<GameObject> launchEffect;                          // the launch flame
    Ref<GameObject> smokeTail;                             // smoke trail of the run
    Ref<GameObject> speedLine;                             // speed lines of the stage burn
    Ref<Transform> rocketLR;                               // the target's booster pair, from the end of the centring
    float moveSpeedForward = 5;                            // units per second
    float moveSpeedHorizontal = 8;                         // units for a drag across the whole screen width
    uint32_t itemsLayer = 0;                               // layers of the pick-up search
    Vec3 center;                                           // offset of the pick-up sphere, world axes
    float radius = 1;                                      // radius of the pick-up sphere
    bool checkEnable = true;                               // the pick-up search runs only while set
    std::vector<std::shared_ptr<Material>> emojiMaterial;  // faces, by Emoji value
    Ref<MeshRenderer> characterRenderer;                   // its material slot 1 shows the face
    // The break-up's physical parameters of the parts thrown apart (the template's values): their
    // mass under the explosion's push, and the bursts of debris shown where the rocket broke.
    float breakUpPartMass = 1;
    int breakUpDebris = 0;

    // Run-time state.
    float m_fStartZRecord = 0;
    float m_fMaxLimit = 0;
    float m_fMinLimit = 0;
    int32_t m_iRocketMaxValue = 10;
    int32_t m_iCurRocketFloorCount = 1;
    float m_fRocketInterval = 0.8f;
    float m_fCameraPullMaxValue = 5;
    float m_fUpMoveAc = 8;
    float m_fUpMoveSpeed = 0;
    bool m_bIsMoveUp = false;
    bool m_bIsAddUpSpeed = true;
    bool m_bIsMoveForward = false;
    bool m_bIsMoveHorizontal = false;
    bool m_bIsUpdateFloor = true;
    Ref<Rigidbody> m_rigidbody;
    Ref<Target> m_target;
    Ref<UIBase> m_gameProgress;
    Ref<UIBase> m_fuelProgress;
    std::vector<Ref<Transform>> m_rocketFloorList;
    std::shared_ptr<Timer> destoryProgressTimer;
    std::shared_ptr<Timer> hideCanvasTimer;
    Emoji emojiType = Emoji::None;
    bool m_bIsEnable = true;

    // --- Set-up, movement, steering, climb (character_control.cpp) ---
    void InitValue();
    Transform* GetFollowPoint() const { return cameraFollowTarget.Get(); }
    void StartMove();
    // Touch-move listener: offset is the finger's movement in pixels since the last report.
    void HorizontalMove(Vec3 offset);
    void CharacterMoveForward();
    void CharacterMoveHorizontal(float offsetValue);
    void CharacterMoveUp();
    void UpdateProgress();
    void UpdateCameraPushOrPush();

    // --- Stages, pick-ups, fuel, face (character_control_stack.cpp) ---
    void CheckItemsInArea();
    void PickUpMinRocket();
    void AddRocketFloor();
    Routine AddRocketFloorAnimation();
    void DestoryRocketFloor(int num);
    void ReduceRocketFloor(int num, float delayUpdate);
    void ResumeUpdateFloor();
    void DownRoketSwitch(float duration);
    Routine ScaleAnimation(Ref<Transform> target, Vec3 scale, float duration, CallBackItem<> callBack);
    void UpdateRocketFloor();
    void UpdateFuelProgress();
    void UpdateDestoryRocket(float value);
    void UpdateEmoji(Emoji emoji);

    // --- Events, contacts, arrival, launch, landing, break-up (character_control_launch.cpp) ---
    bool HandleEvent(uint32_t key, const EventParam& param1, const EventParam& param2) override;
    int32_t GetListenerPriority(uint32_t eventKey) override;
    void ArriveTarget();
    Routine ArriveAnimation();
    void LaunchRocket();
    Routine LoseRocketFloor();
    void LandPlanet(Planet& planet);
    void DestroyAllFail();
    float GetRocketHeight() const;

    // True once the run has ended (landed, hovering or broken): contacts are ignored from then.
    bool IsRunOver() const { return m_bIsRunOver; }

    // ILogic: the per-frame work runs in OnUpdate; the other phases do nothing.
    void OnFixedUpdate() override {}
    void OnUpdate() override;
    void OnLateUpdate() override {}

    // Engine hooks.
    void Awake() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Describe(Fields<CharacterControl>& f);

private:
    void OnWaterEffectDelay();
    void HideDestoryCanvas();
    void LightShake();
    // The run ends: no contact is handled after this.
    void EndRun() { m_bIsRunOver = true; }

    // The fuel value, stage count over capacity.
    float FuelValue() const;

    bool m_bIsRunOver = false;
    Ref<Transform> m_stackContainer;  // the common parent of the stages and the nose, at set-up
    // One-value argument arrays reused by the reports of every frame and every stage change.
    UIArgs m_progressArgs = UIArgs::Of({0.0f});
    UIArgs m_fuelArgs = UIArgs::Of({0.0f});
    std::vector<Collider*> m_overlapResults;  // reused by the pick-up search
    std::shared_ptr<Timer> m_hapticTimer;     // haptic ticks of the launch
};

}  // namespace apogee

/*
 * Plays the game without a window or a clock: an Engine is stepped by hand in fixed frames and fed
 * touches and events, and what is on its screen can be measured between steps. Launch has to come
 * first, then TapOpenScreen, which starts the run and notes its time for RunToPad. In between and
 * after, ClearCourse, AddStages and PlaceAhead arrange the course and the stack. Objects are
 * looked up again on each call, so a missing one shows up as null, zero, false or an empty rect.
 */
#include "moments/moment_game.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/objects/game_object.h"
#include "engine/objects/transform.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scenes/instantiate.h"
#include "engine/scenes/resources.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/character_control.h"
#include "gameplay/target.h"
#include "runtime/game_even_key.h"
#include "runtime/logic_node_mgr.h"
#include "runtime/object_pool_manager.h"
#include "screens/game_components.h"

namespace apogee {
namespace {
// Game time moves by exactly this much a step, however long the step takes to compute, so 0.5 s is
// 30 steps.
constexpr float kFrame = 1.0f / 60.0f;

EngineDef MakeDef() {
    EngineDef def;
    def.assetRoot = APOGEE_MOMENTS_ASSET_DIR;
    return def;
}

// Shown on the screen: active, and no canvas group on the way up fades it out.
bool Visible(const GameObject& go) {
    // Visible needs every canvas group from the object itself up to the root to pass. Each alpha
    // is tested alone, not multiplied with the others, and disabled groups are ignored.
    if (!go.ActiveInHierarchy()) return false;
    for (const Transform* t = &go.transform(); t; t = t->Parent())
        if (const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->Enabled() && g->Alpha() < 0.02f)
            return false;
    return true;
}
}  // namespace

// The stored values are set before Launch, so the first scene already loads with them. The pool is
// reset because its instance is shared by the whole process and several games may be made one
// after another.
MomentGame::MomentGame(int width, int height, const std::map<std::string, int, std::less<>>& stored)
    : m_width(width), m_height(height), m_engine(MakeDef()) {
    RegisterGameComponents();
    ObjectPoolManager::ResetInstanceForTests();
    m_engine.input().SetScreenSize(width, height);
    for (const auto& [key, value] : stored) m_engine.settings().SetInt(key, value);
}

MomentGame::~MomentGame() = default;

// The size kept here places the tap of TapOpenScreen, so it has to change together with the
// input's.
void MomentGame::Resize(int width, int height) {
    m_width = width;
    m_height = height;
    m_engine.input().SetScreenSize(width, height);
}

bool MomentGame::Launch() {
    // The frame counts below are fixed, not waits: a hand-over to PlayScene that takes more than
    // four frames makes Launch return false.
    if (!m_engine.LoadSceneNow("Loading")) return false;
    Step(4);  // Prepare, the play scene's load, its start and the events it sent
    if (m_engine.ActiveSceneName() != "PlayScene") return false;
    Step(30);  // the guide's timer, the camera's first pose, the layout
    return true;
}

void MomentGame::Step(int frames) {
    for (int i = 0; i < frames; ++i) m_engine.Step(kFrame);
}

// Rounded, not cut off, so that a quotient just under a whole number does not lose a frame: 0.8 s
// is 48 steps. Less than half a frame steps nothing.
void MomentGame::StepSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds / kFrame))); }

// The condition is tested before each step and once more after the last, so one that already holds
// costs no frame and one met by the final step still counts.
bool MomentGame::StepUntil(const std::function<bool()>& done, float seconds) {
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        Step();
    }
    return done();
}

// Press and release each get a frame of their own, so the game sees the finger down before it goes
// up. A tap therefore takes two frames of game time.
void MomentGame::Tap(Vec2 at) {
    m_engine.input().FingerDown(0, at);
    Step();
    m_engine.input().FingerUp(0, at);
    Step();
}

void MomentGame::TapOpenScreen() {
    Tap({static_cast<float>(m_width) * 0.5f, static_cast<float>(m_height) * 0.57f});
    // PlayerActive reaches the rocket at a later frame start.
    CharacterControl* rocket = Rocket();
    StepUntil([rocket] { return !rocket || rocket->m_bIsMoveForward; }, 0.5f);
    // Taken after the wait, so the run's time counts from when the rocket moves, not from the
    // touch.
    m_runStart = m_engine.time().GameTimePrecise();
}

// The path starts below the object named "Canvas"; null when either the canvas or the path is
// absent.
GameObject* MomentGame::CanvasObject(std::string_view canvasPath) {
    GameObject* canvas = m_engine.Find("Canvas");
    if (!canvas) return nullptr;
    Transform* t = canvas->transform().Find(canvasPath);
    return t ? &t->gameObject() : nullptr;
}

Vec2 MomentGame::CenterOf(std::string_view canvasPath) {
    GameObject* go = CanvasObject(canvasPath);
    const RectTransform* rt = go ? go->GetComponent<RectTransform>() : nullptr;
    return rt ? rt->ScreenRect().Center() : Vec2{-1, -1};
}

// For an absent object this taps at (-1, -1), outside the screen, and reports nothing.
void MomentGame::TapOn(std::string_view canvasPath) { Tap(CenterOf(canvasPath)); }

void MomentGame::ClearCourse() {
    static constexpr std::string_view kTags[] = {"ObstacleWall", "ObstacleGround", "ObstacleGear", "ObstacleBridge",
                                                 "MinRocket"};
    // The objects are listed first and destroyed afterwards, so nothing is removed while the list
    // of transforms is being walked.
    std::vector<Transform*> all;
    m_engine.FindObjectsOfType(all);
    std::vector<GameObject*> doomed;
    for (Transform* t : all)
        for (std::string_view tag : kTags)
            if (t->gameObject().CompareTag(tag)) {
                // The whole obstacle: its root below the level layout's folder.
                GameObject* go = &t->gameObject();
                doomed.push_back(go);
            }
    // The list may hold both a parent and its child; the check skips one that went with the other.
    for (GameObject* go : doomed)
        if (!go->IsDestroyed()) m_engine.Destroy(*go);
    Step();
}

CharacterControl* MomentGame::Rocket() { return m_engine.FindObjectOfType<CharacterControl>(); }

int MomentGame::Stages() {
    const CharacterControl* rocket = Rocket();
    return rocket ? rocket->m_iCurRocketFloorCount : 0;
}

// A run that has one stage needs k - 1 pick-ups to reach k. With n at 0 nothing is sent, but the
// settling time still passes. The events go through the shared LogicNodeMgr, not through this
// game's engine.
void MomentGame::AddStages(int n) {
    for (int i = 0; i < n; ++i) {
        LogicNodeMgr::Instance()->SendEvent(GameEvenKey::PlayerPickUp);
        Step();
    }
    StepSeconds(0.8f);  // the stack's slots and the camera's 0.5 s pull
}

// `ahead` counts from the rocket, but `x` is a place on the course: with the rocket at z 20,
// `ahead` 3 gives z 23 whatever lane it is in. Null without a rocket or prefab.
GameObject* MomentGame::PlaceAhead(const std::string& prefab, float ahead, float x) {
    CharacterControl* rocket = Rocket();
    GameObject* original = m_engine.resources().Load(prefab);
    if (!rocket || !original) return nullptr;
    const Vec3 at = rocket->transform().Position();
    return Instantiate(*original, {x, 0, at.z + ahead}, Quat::Identity());
}

bool MomentGame::RunToPad(float before) {
    CharacterControl* rocket = Rocket();
    const Target* pad = m_engine.FindObjectOfType<Target>();
    if (!rocket || !pad) return false;
    // A rocket put before the pad in the first second of its run does not finish the arrival
    // (seen here, not met in play, where the course takes far longer): give the run that second.
    StepUntil([this] { return m_engine.time().GameTimePrecise() - m_runStart >= 1.5; }, 2.0f);
    // Read after the wait above, during which the rocket has moved on.
    const Vec3 p = rocket->transform().Position();
    const float padZ = pad->transform().Position().z;
    rocket->transform().SetPosition({p.x, p.y, std::min(p.z, padZ - before)});
    // The arrival ends the forward run (and the steering) at the end of the centring.
    return StepUntil([rocket] { return !rocket->m_bIsMoveForward; }, 20.0f);
}

UiRect MomentGame::StackScreenRect() {
    CharacterControl* rocket = Rocket();
    const Camera* camera = Camera::Main(m_engine);
    GameObject* model = rocket ? rocket->Model.Get() : nullptr;
    if (!model || !camera) return {};
    std::vector<MeshRenderer*> meshes;
    model->GetComponentsInChildren(meshes);
    bool any = false;
    // Starts inside out, so the first corner replaces all four sides.
    UiRect box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const MeshRenderer* mesh : meshes) {
        // Hidden meshes would stretch the box beyond what the player sees.
        if (!mesh->Enabled() || !mesh->gameObject().ActiveInHierarchy()) continue;
        const Bounds b = mesh->WorldBounds();
        // The three bits of `corner` pick the sign on each axis: 5 is +x, -y, +z. All eight are
        // projected, since in perspective any of them can be the outermost.
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 e{(corner & 1) ? b.extents.x : -b.extents.x, (corner & 2) ? b.extents.y : -b.extents.y,
                         (corner & 4) ? b.extents.z : -b.extents.z};
            const Vec3 s = camera->WorldToScreenPoint(b.center + e);
            box = {std::min(box.xMin, s.x), std::min(box.yMin, s.y), std::max(box.xMax, s.x), std::max(box.yMax, s.y)};
            any = true;
        }
    }
    // With no mesh shown the box is still inside out, so an empty one is returned instead.
    return any ? box : UiRect{};
}

std::vector<MomentGame::HudRect> MomentGame::VisibleHud() {
    static constexpr std::pair<std::string_view, std::string_view> kHud[] = {
        {"settings button", "HomePanel/SettingBtn"}, {"debug button", "HomePanel/GMBtn"},
        {"start button", "HomePanel/StartBtn"},      {"money", "HomePanel/Money"},
        {"level title", "HomePanel/Header"},         {"progress bar", "GamePanel/GameProgress"},
        {"fuel bar", "GamePanel/FuelProgress"},      {"fuel caption", "GamePanel/FuelProgress/Caption"}};
    std::vector<HudRect> out;
    for (const auto& [name, path] : kHud) {
        GameObject* go = CanvasObject(path);
        // The fuel caption lies below the fuel bar, so a faded or inactive bar takes both off the
        // list.
        if (!go || !Visible(*go)) continue;
        if (const RectTransform* rt = go->GetComponent<RectTransform>())
            out.push_back({std::string(name), rt->ScreenRect()});
    }
    return out;
}

}  // namespace apogee

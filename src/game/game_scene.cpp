/*
 * Prepares a level's layout, environment, sky and fog, then shifts sky and fog as the launch
 * progresses. BoundedObjectList checks both object lists at load. InitScene has to run first: it
 * caches the sky material and the start values LaunchScene blends from, and attaches the listener
 * through which HandleEvent passes progress to LaunchScene. OnDestroy detaches that listener.
 */
#include "game/game_scene.h"

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "engine/objects/game_object.h"
#include "engine/objects/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "engine/scenes/fields.h"
#include "runtime/game_even_key.h"
#include "runtime/log.h"
#include "runtime/logic_node_mgr.h"
#include "runtime/math_util_lite.h"

namespace apogee {
namespace {

// A list of object references with a bounded length and no empty entry: InitScene indexes the
// layouts and environments without further checks, so a bad list is refused when the file loads.
struct BoundedObjectList {
    using Value = std::vector<Ref<GameObject>>;
    size_t minCount;
    size_t maxCount;
    const char* what;

    bool Read(const Json& j, Value& out, FieldReader& r) const {
        // Entries go into a local list and reach `out` only after both checks pass, so a refused
        // list leaves the field as it was.
        Value read;
        if (!ListOf(RefCodec<GameObject>{}).Read(j, read, r)) return false;
        if (read.size() < minCount || read.size() > maxCount) {
            const std::string range = maxCount == SIZE_MAX
                                          ? "at least " + std::to_string(minCount)
                                          : std::to_string(minCount) + " to " + std::to_string(maxCount);
            return r.Fail("expected " + range + " entries in " + what + ", got " + std::to_string(read.size()));
        }
        for (size_t i = 0; i < read.size(); ++i)
            if (!read[i]) {
                FieldReader::Scope scope(r, i);
                return r.Fail(std::string("expected a reference to one of the ") + what + ", got null");
            }
        out = std::move(read);
        return true;
    }
    void Copy(const Value& from, Value& to, const FieldCopier& copier) const {
        ListOf(RefCodec<GameObject>{}).Copy(from, to, copier);
    }
};

// Clamping t stops the blend at its ends: Blend(85, 500, 2) gives 500, not 915.
float Blend(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

Color Blend(Color a, Color b, float t) {
    return {Blend(a.r, b.r, t), Blend(a.g, b.g, t), Blend(a.b, b.b, t), Blend(a.a, b.a, t)};
}

}  // namespace

// Both tables are indexed by sceneIndex, so entries pair up by position: environment 1 gets
// #83B9D4 and an end distance of 150.
GameScene::GameScene()
    : FogColorStr{"#6972DB", "#83B9D4", "#9C67F3", "#F375D9"}, FogEndDistance{85.0f, 150.0f, 150.0f, 85.0f} {}

void GameScene::InitScene(int curLevel) {
    const int levelCount = static_cast<int>(levels.size());
    const int sceneCount = static_cast<int>(scenes.size());
    // Zero counts would divide by zero below, and a fifth environment would index past the
    // four-entry fog tables.
    if (curLevel < 1 || levelCount < 1 || sceneCount < 1 || sceneCount > kMaxEnvironments) {
        Log::Error("GameScene::InitScene-> needs a level of 1 or more, at least one level and 1 to 4 scenes (level " +
                   std::to_string(curLevel) + ", " + std::to_string(levelCount) + " levels, " +
                   std::to_string(sceneCount) + " scenes)");
        return;
    }
    // Layouts repeat after the last one, and the environment changes once per full pass. With 10
    // layouts and 4 scenes, level 23 gives layout 22 % 10 = 2 and environment (22 / 10) % 4 = 2.
    const int levelIndex = (curLevel - 1) % levelCount;
    if (m_bIsProduct)
        if (GameObject* level = levels[levelIndex].Get()) level->SetActive(true);

    sceneIndex = ((curLevel - 1) / levelCount) % sceneCount;
    GameObject* environment = scenes[sceneIndex].Get();
    if (environment) environment->SetActive(true);

    // Cleared first so that a repeated call cannot keep the previous environment's sky. Without a
    // sky the fog and the listener are still set up.
    skyBox = {};
    m_skyMaterial = nullptr;
    if (environment && !environment->transform().Children().empty())
        skyBox = environment->transform().Children().front()->gameObject().GetComponent<MeshRenderer>();
    if (MeshRenderer* sky = skyBox.Get()) m_skyMaterial = sky->GetMaterial();
    if (!m_skyMaterial)
        Log::Error("GameScene::InitScene-> scene " + std::to_string(sceneIndex) +
                   " has no sky renderer on its first child");

    RenderSettings& fog = engine().Module<RenderWorld>().Settings();
    fog.fog = true;
    fog.fogMode = FogMode::Linear;
    fog.fogColor = MathUtilLite::Color16ToColor(FogColorStr[sceneIndex]);
    fog.fogStartDistance = FogStartDistance;
    fog.fogEndDistance = FogEndDistance[sceneIndex];

    // Read before any launch event writes these same properties; afterwards they would hold a
    // blended look instead of the start.
    if (m_skyMaterial) {
        startTopColor = m_skyMaterial->GetColor("_Top");
        startBottomColor = m_skyMaterial->GetColor("_Bottom");
        startMult = m_skyMaterial->GetFloat("_mult");
        startPwer = m_skyMaterial->GetFloat("_pwer");
    }
    endTop = MathUtilLite::Color16ToColor("#441E5E");
    endBottom = MathUtilLite::Color16ToColor("#2E2752");

    // The flag keeps a second InitScene from attaching this listener twice.
    if (!m_bIsListening) {
        LogicNodeMgr::Instance()->AttachListener(GameEvenKey::ShowLaunchScene, this);
        m_bIsListening = true;
    }
}

void GameScene::LaunchScene(float value) {
    if (m_skyMaterial) {
        m_skyMaterial->SetColor("_Top", Blend(startTopColor, endTop, value));
        m_skyMaterial->SetColor("_Bottom", Blend(startBottomColor, endBottom, value));
        m_skyMaterial->SetFloat("_mult", Blend(startMult, endMult, value));
        m_skyMaterial->SetFloat("_pwer", Blend(startPwer, endPwer, value));
    }
    RenderSettings& fog = engine().Module<RenderWorld>().Settings();
    // Each call starts from the current distance, so the result depends on the number of events:
    // from an end of 150, value 0.1 gives 185, then 216.5.
    fog.fogStartDistance = Blend(fog.fogStartDistance, 100.0f, value);
    fog.fogEndDistance = Blend(fog.fogEndDistance, 500.0f, value);
}

bool GameScene::HandleEvent(uint32_t key, const EventParam& param1, const EventParam&) {
    if (key != GameEvenKey::ShowLaunchScene) return true;
    // A parameter of another kind is refused like a missing one, leaving sky and fog unchanged.
    if (!param1.IsFloat()) {
        Log::Error("GameScene::HandleEvent->GameEvenKey.ShowLaunchScene : param1 is null");
        return false;
    }
    LaunchScene(param1.AsFloat());
    return true;
}

void GameScene::OnDestroy() {
    // Asking IsInitialized first avoids reaching for the logic root through Instance() once it is
    // gone.
    if (m_bIsListening && LogicNodeMgr::IsInitialized())
        LogicNodeMgr::Instance()->DetachListener(GameEvenKey::ShowLaunchScene, this);
    m_bIsListening = false;
}

void GameScene::Describe(Fields<GameScene>& f) {
    f.Field("levels", &GameScene::levels, BoundedObjectList{1, SIZE_MAX, "levels"});
    f.Field("scenes", &GameScene::scenes, BoundedObjectList{1, kMaxEnvironments, "scenes"});
    f.Field("m_bIsProduct", &GameScene::m_bIsProduct);
    f.Field("FogStartDistance", &GameScene::FogStartDistance);
}

}  // namespace apogee

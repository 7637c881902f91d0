/*
 * Exercises GameScene on its own, mainly on objects built in code instead of the authored play
 * scene. The Fixture hangs switched-off layouts and environments under one GameScene object, and a
 * test then calls InitScene with a level number and reads back which objects are on, the fog and
 * the recorded sky look. InitScene has to come before LaunchScene, because it picks the sky
 * renderer and records the colours the launch blends from. Fog lives in the render world's
 * settings, while the sky look lives in a material instance. The last test goes through the scene
 * loader instead and checks that bad lists are refused.
 */
#include "game/game_scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/objects/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "engine/scenes/scene_loader.h"
#include "harness/harness.h"
#include "runtime/game_even_key.h"
#include "runtime/logic_node_mgr.h"
#include "runtime/math_util_lite.h"
#include "screens/game_components.h"

namespace apogee {
namespace {

// The authored sky look differs from the launch's end look in red, green and blue and in both
// floats, so a value the launch failed to change cannot pass as a blended one.
constexpr Color kTop{0.2f, 0.4f, 1.0f, 1.0f};
constexpr Color kBottom{0.8f, 0.9f, 1.0f, 1.0f};
constexpr float kMult = 1.5f;
constexpr float kPwer = 4.0f;

// The tolerance of 1e-4 is far below one step of an 8-bit channel (1/255, about 0.0039), so a hex
// colour that is off by a single digit still fails.
void ExpectColor(Color actual, Color expected, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

Color Mid(Color a, Color b) { return {(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, (a.a + b.a) / 2}; }

// A GameScene with `levelCount` inactive layouts and `sceneCount` inactive environments, each
// environment with a sky renderer on its first child sharing one sky material.
struct Fixture {
    // Declared first, so it is built before and destroyed after the other members. The raw
    // pointers below refer to objects of this harness's engine and do not own them.
    test::Harness h;
    GameScene* scene = nullptr;
    std::vector<GameObject*> levels;
    std::vector<GameObject*> environments;
    std::shared_ptr<Material> sky = Material::Create("Sky", ShaderKind::Sky);

    Fixture(int levelCount, int sceneCount, bool product = true) {
        sky->SetColor("_Top", kTop);
        sky->SetColor("_Bottom", kBottom);
        sky->SetFloat("_mult", kMult);
        sky->SetFloat("_pwer", kPwer);
        GameObject& root = h.Create("GameScene");
        scene = &root.AddComponent<GameScene>();
        scene->m_bIsProduct = product;
        for (int i = 0; i < levelCount; ++i) {
            GameObject& level = h.Create("Level" + std::to_string(i + 1), &root.transform());
            // Layouts and environments start switched off, so one found on later must have been
            // switched on by InitScene.
            level.SetActive(false);
            levels.push_back(&level);
            scene->levels.emplace_back(&level);
        }
        for (int i = 0; i < sceneCount; ++i) {
            GameObject& env = h.Create("Environment" + std::to_string(i), &root.transform());
            // The sky has to be created before the water, because GameScene looks for the sky
            // renderer on an environment's first child.
            GameObject& skyObject = h.Create("Sky", &env.transform());
            skyObject.AddComponent<MeshRenderer>().SetSharedMaterial(sky);
            h.Create("Water", &env.transform());
            env.SetActive(false);
            environments.push_back(&env);
            scene->scenes.emplace_back(&env);
        }
        h.Step();
    }
    // The reference lets a test read the fog and also plant a left-over value in it before
    // InitScene runs.
    RenderSettings& Fog() { return h->Module<RenderWorld>().Settings(); }
    // Valid only after InitScene has found a sky, since skyBox is dereferenced without a check.
    // What it returns is the scene's own instance and not the `sky` member.
    Material& SkyInstance() { return *scene->skyBox->SharedMaterial(); }
    // Gives the index of the one active layout, -1 when none is on and -2 when several are. With
    // layouts 0 and 3 on, found goes from -1 to 0 and then to -2, so a layout left on by mistake
    // cannot match an expected index.
    int ActiveLevel() const {
        int found = -1;
        for (size_t i = 0; i < levels.size(); ++i)
            if (levels[i]->ActiveSelf()) found = found == -1 ? static_cast<int>(i) : -2;
        return found;
    }
    int ActiveEnvironment() const {
        int found = -1;
        for (size_t i = 0; i < environments.size(); ++i)
            if (environments[i]->ActiveSelf()) found = found == -1 ? static_cast<int>(i) : -2;
        return found;
    }
};

TEST(GameScene, LevelNumbersMapOntoLayoutsAndEnvironments) {
    struct Case {
        int level;
        int layout;
        int environment;
    };
    // With n = level - 1, the layout is n % 10 and the environment is n / 10 % 2. Level 35 gives n
    // = 34, so layout 4 and environment 3 % 2 = 1; level 20 gives n = 19, so layout 9 and
    // environment 1.
    const Case cases[] = {{1, 0, 0}, {10, 9, 0}, {11, 0, 1}, {20, 9, 1}, {21, 0, 0}, {35, 4, 1}};
    for (const Case& c : cases) {
        // A fresh fixture for each case keeps objects switched on by an earlier level out of the
        // count.
        Fixture f(10, 2);
        f.scene->InitScene(c.level);
        EXPECT_EQ(f.ActiveLevel(), c.layout) << "level " << c.level;
        EXPECT_EQ(f.ActiveEnvironment(), c.environment) << "level " << c.level;
        EXPECT_EQ(f.scene->sceneIndex, c.environment) << "level " << c.level;
        EXPECT_EQ(f.scene->GetMaxLevel(), 10);
    }
}

TEST(GameScene, FourEnvironmentsWrapAfterFourRounds) {
    Fixture f(10, 4);
    // Level 41 is n = 40, so round 4, and 4 % 4 = 0 brings back the first environment. Level 31
    // below is round 3, the last one before the wrap.
    f.scene->InitScene(41);
    EXPECT_EQ(f.ActiveLevel(), 0);
    EXPECT_EQ(f.ActiveEnvironment(), 0);
    Fixture g(10, 4);
    g.scene->InitScene(31);
    EXPECT_EQ(g.ActiveEnvironment(), 3);
}

TEST(GameScene, WithoutProductFlagOnlyTheEnvironmentIsSwitchedOn) {
    Fixture f(10, 2, /*product=*/false);
    f.scene->InitScene(3);
    // Without the flag the layouts are left as they were, which in this fixture means all off.
    EXPECT_EQ(f.ActiveLevel(), -1);
    EXPECT_EQ(f.ActiveEnvironment(), 0);
}

TEST(GameScene, EachEnvironmentGetsItsFogAndTheSkyLookIsRecorded) {
    struct Case {
        int level;
        const char* hex;
        float end;
    };
    // The levels are ten apart, so with ten layouts each one picks the next environment, from 0 to
    // 3.
    const Case cases[] = {{1, "#6972DB", 85}, {11, "#83B9D4", 150}, {21, "#9C67F3", 150}, {31, "#F375D9", 85}};
    for (const Case& c : cases) {
        Fixture f(10, 4);
        f.Fog().fogStartDistance = 42;  // left over from an earlier launch
        f.scene->InitScene(c.level);
        ExpectColor(f.Fog().fogColor, MathUtilLite::Color16ToColor(c.hex), c.hex);
        // Converting back to hex checks the colour digit by digit. ColorToColor16 returns no
        // leading '#', so c.hex + 1 skips it.
        EXPECT_EQ(MathUtilLite::ColorToColor16(f.Fog().fogColor), std::string(c.hex + 1));
        EXPECT_FLOAT_EQ(f.Fog().fogEndDistance, c.end);
        EXPECT_FLOAT_EQ(f.Fog().fogStartDistance, 0.0f) << "the authored fog start comes back";
        EXPECT_TRUE(f.Fog().fog);
        ExpectColor(f.scene->startTopColor, kTop, "start top");
        ExpectColor(f.scene->startBottomColor, kBottom, "start bottom");
        EXPECT_FLOAT_EQ(f.scene->startMult, kMult);
        EXPECT_FLOAT_EQ(f.scene->startPwer, kPwer);
        // The recorded renderer must belong to the environment just switched on. All environments
        // share one sky material, so comparing colours alone could not reveal a renderer taken
        // from the wrong one.
        EXPECT_EQ(f.scene->skyBox.Get(), f.environments[f.scene->sceneIndex]
                                             ->transform()
                                             .Children()
                                             .front()
                                             ->gameObject()
                                             .GetComponent<MeshRenderer>());
    }
}

TEST(GameScene, LaunchProgressBlendsSkyAbsolutelyAndFogStepByStep) {
    const Color endTop = MathUtilLite::Color16ToColor("#441E5E");
    const Color endBottom = MathUtilLite::Color16ToColor("#2E2752");
    struct Case {
        float value;
        Color top, bottom;
        float mult, pwer;
        float fogStart, fogEnd;  // after one call from 0 and 85
    };
    // The sky runs from its recorded start to the end look, while the fog moves from its current
    // value towards 100 and 500. At 0.5 the fog end is 85 + (500 - 85) / 2 = 292.5 and the mult is
    // (1.5 + 1.06) / 2 = 1.28. The rows for 2 and -1 show that the value is clamped to the range 0
    // to 1.
    const Case cases[] = {
        {0.0f, kTop, kBottom, kMult, kPwer, 0.0f, 85.0f},
        {0.5f, Mid(kTop, endTop), Mid(kBottom, endBottom), (kMult + 1.06f) / 2, (kPwer + 1.91f) / 2, 50.0f, 292.5f},
        {1.0f, endTop, endBottom, 1.06f, 1.91f, 100.0f, 500.0f},
        {2.0f, endTop, endBottom, 1.06f, 1.91f, 100.0f, 500.0f},
        {-1.0f, kTop, kBottom, kMult, kPwer, 0.0f, 85.0f},
    };
    for (const Case& c : cases) {
        // Each value needs a new scene: a second call would start from the fog the first one left,
        // and the expected distances hold for a single call only.
        Fixture f(10, 1);
        f.scene->InitScene(1);
        f.scene->LaunchScene(c.value);
        const std::string what = "value " + std::to_string(c.value);
        ExpectColor(f.SkyInstance().GetColor("_Top"), c.top, what);
        ExpectColor(f.SkyInstance().GetColor("_Bottom"), c.bottom, what);
        EXPECT_NEAR(f.SkyInstance().GetFloat("_mult"), c.mult, 1e-5f) << what;
        EXPECT_NEAR(f.SkyInstance().GetFloat("_pwer"), c.pwer, 1e-5f) << what;
        EXPECT_NEAR(f.Fog().fogStartDistance, c.fogStart, 1e-4f) << what;
        EXPECT_NEAR(f.Fog().fogEndDistance, c.fogEnd, 1e-4f) << what;
    }
}

TEST(GameScene, RepeatedHalfStepsHalveTheRemainingFogButKeepTheSkyHalfway) {
    Fixture f(10, 1);
    f.scene->InitScene(1);
    f.scene->LaunchScene(0.5f);
    f.scene->LaunchScene(0.5f);
    // The first call takes the fog start from 0 to 50 and the second halves the remaining 50,
    // giving 75. The end goes 85, 292.5, 396.25 in the same way. The fog thus depends on how many
    // calls arrive, the sky only on the last value.
    EXPECT_FLOAT_EQ(f.Fog().fogStartDistance, 75.0f);
    EXPECT_FLOAT_EQ(f.Fog().fogEndDistance, 396.25f);
    ExpectColor(f.SkyInstance().GetColor("_Top"), Mid(kTop, MathUtilLite::Color16ToColor("#441E5E")), "top");
}

TEST(GameScene, LaunchChangesOnlyItsOwnSkyNotTheSharedMaterial) {
    // The next scene load copies the shared material again: it must still hold the authored look.
    Fixture f(10, 1);
    f.scene->InitScene(1);
    f.scene->LaunchScene(1.0f);
    ExpectColor(f.sky->GetColor("_Top"), kTop, "shared top");
    EXPECT_FLOAT_EQ(f.sky->GetFloat("_pwer"), kPwer);
    // Without this check the test would also pass if the launch changed no material at all. Red
    // goes from 0.2 to 0x44 / 255, about 0.267.
    EXPECT_NE(f.SkyInstance().GetColor("_Top").r, kTop.r);
}

TEST(GameScene, ShowLaunchSceneEventDrivesTheBlendAndNeedsItsFloat) {
    Fixture f(10, 1);
    f.scene->InitScene(1);
    f.h.Step();  // the listener is in place from the next frame start at the latest
    LogicNodeMgr::Instance()->SendEvent(GameEvenKey::ShowLaunchScene, 1.0f);
    f.h.Step(2);
    // At value 1 the fog reaches its end in a single call, so this result does not depend on how
    // often the event was delivered.
    EXPECT_FLOAT_EQ(f.Fog().fogEndDistance, 500.0f);

    const float before = f.Fog().fogEndDistance;
    f.h.ClearLog();
    // An event without a value and one with a bool are both refused with the same log line, which
    // is why the count below is 2. A true is not taken as 1.
    EXPECT_FALSE(f.scene->HandleEvent(GameEvenKey::ShowLaunchScene, {}, {}));
    EXPECT_FALSE(f.scene->HandleEvent(GameEvenKey::ShowLaunchScene, true, {}));
    EXPECT_EQ(f.h.CountLine("GameScene::HandleEvent->GameEvenKey.ShowLaunchScene : param1 is null"), 2);
    EXPECT_FLOAT_EQ(f.Fog().fogEndDistance, before);

    // Blending by 0 puts the sky back to its start but leaves the fog where it is. A GameFinish
    // wrongly treated as a launch would then move the sky halfway, which the colour check below
    // would catch.
    f.scene->LaunchScene(0.0f);
    const Color top = f.SkyInstance().GetColor("_Top");
    EXPECT_TRUE(f.scene->HandleEvent(GameEvenKey::GameFinish, 0.5f, {}));
    EXPECT_TRUE(f.scene->HandleEvent(GameEvenKey::CameraGaming, {}, {}));
    ExpectColor(f.SkyInstance().GetColor("_Top"), top, "another key changes nothing");
    EXPECT_FLOAT_EQ(f.Fog().fogEndDistance, before);
    EXPECT_EQ(f.scene->GetListenerPriority(GameEvenKey::ShowLaunchScene), 0);
}

TEST(GameScene, DestroyDetachesFromTheRoot) {
    Fixture f(10, 1);
    f.scene->InitScene(1);
    f.h.Step();
    const auto* listeners = LogicNodeMgr::Instance()->Listeners(GameEvenKey::ShowLaunchScene);
    ASSERT_NE(listeners, nullptr);
    ASSERT_EQ(listeners->size(), 1u);
    f.h->Destroy(f.scene->gameObject());
    f.h.Step(2);
    listeners = LogicNodeMgr::Instance()->Listeners(GameEvenKey::ShowLaunchScene);
    // The root may drop the list for a key without listeners or keep it empty; the test accepts
    // either.
    EXPECT_TRUE(listeners == nullptr || listeners->empty());
}

TEST(GameScene, BadRequestsAreReportedNotFollowed) {
    struct Case {
        const char* name;
        int levels, scenes, level;
    };
    // In the last two cases only one of the lists is empty, yet neither a layout nor an
    // environment may be on afterwards. The request therefore has to be checked completely before
    // the first object is switched on.
    const Case cases[] = {{"level 0", 10, 2, 0}, {"no layouts", 0, 2, 1}, {"no environments", 10, 0, 1}};
    for (const Case& c : cases) {
        Fixture f(c.levels, c.scenes);
        // The log is cleared so that the line found below must come from this InitScene call and
        // not from building the fixture.
        f.h.ClearLog();
        f.scene->InitScene(c.level);
        EXPECT_TRUE(f.h.HasLineContaining("GameScene::InitScene->")) << c.name;
        EXPECT_EQ(f.ActiveLevel(), -1) << c.name;
        EXPECT_EQ(f.ActiveEnvironment(), -1) << c.name;
    }
}

TEST(GameScene, EnvironmentWithoutSkyStillGetsItsFog) {
    test::Harness h;
    GameObject& root = h.Create("GameScene");
    auto& scene = root.AddComponent<GameScene>();
    GameObject& level = h.Create("Level1", &root.transform());
    // This environment has no children at all, so the search for the sky must cope with a missing
    // first child and not just with a missing renderer.
    GameObject& env = h.Create("Bare", &root.transform());
    scene.levels.emplace_back(&level);
    scene.scenes.emplace_back(&env);
    h.Step();
    scene.InitScene(1);
    EXPECT_TRUE(h.HasLine("GameScene::InitScene-> scene 0 has no sky renderer on its first child"));
    EXPECT_FLOAT_EQ(h->Module<RenderWorld>().Settings().fogEndDistance, 85.0f);
    // No sky renderer was found here, so LaunchScene has to skip the sky part and still move the
    // fog from 85 to 500.
    scene.LaunchScene(1.0f);  // fog only, no crash
    EXPECT_FLOAT_EQ(h->Module<RenderWorld>().Settings().fogEndDistance, 500.0f);
}

TEST(GameScene, SceneFilesWithBadListsAreRefusedAtLoad) {
    // The loader must know the GameScene type before it reads the text; otherwise the load would
    // fail for another reason than the lists.
    RegisterGameComponents();
    struct Case {
        const char* name;
        const char* scenes;
        const char* levels;
        const char* error;
    };
    const Case cases[] = {
        {"five environments", R"(["#e", "#e", "#e", "#e", "#e"])", R"(["#l"])",
         "field \"GameScene.scenes\": expected 1 to 4 entries in scenes, got 5"},
        {"no environment", "[]", R"(["#l"])", "field \"GameScene.scenes\": expected 1 to 4 entries in scenes, got 0"},
        {"no layout", R"(["#e"])", "[]", "field \"GameScene.levels\": expected at least 1 entries in levels, got 0"},
        {"null layout", R"(["#e"])", R"(["#l", null])",
         "field \"GameScene.levels[1]\": expected a reference to one of the levels, got null"},
    };
    for (const Case& c : cases) {
        test::Harness h;
        // The two children carry the ids "l" and "e", so the references "#l" and "#e" in the lists
        // do resolve and the refusal comes from the lists themselves.
        const std::string text = std::string(R"({"objects": [{"name": "GameScene", "components": [)") +
                                 R"({"type": "GameScene", "scenes": )" + c.scenes + R"(, "levels": )" + c.levels +
                                 R"(}], "children": [{"name": "L", "id": "l"}, {"name": "E", "id": "e"}]}]})";
        EXPECT_FALSE(SceneLoader::LoadSceneText(h.engine(), "scenes/Bad.json", text)) << c.name;
        // On failure the last log line is printed as a hint; the test for an empty log keeps
        // back() from being called on an empty list.
        EXPECT_TRUE(h.HasLineContaining(c.error)) << c.name << ": " << (h.Log().empty() ? "" : h.Log().back().text);
        // The message must also name the file and the object, so that the bad list can be found
        // from the log alone.
        EXPECT_TRUE(h.HasLineContaining("scenes/Bad.json: object \"GameScene\"")) << c.name;
    }
}

}  // namespace
}  // namespace apogee

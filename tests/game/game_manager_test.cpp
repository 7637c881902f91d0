// GameManager: the saved settings and progress it reads at the play scene's start, the two
// switches it writes, the light haptic tap, the settings events and its registrations.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/scenes/scene_loader.h"
#include "engine/ui/canvas_group.h"
#include "flow_game.h"
#include "game/game_config.h"
#include "game/game_scene.h"
#include "runtime/game_even_key.h"
#include "runtime/logic_node_mgr.h"

namespace apogee {
namespace {

using test::FlowGame;

// The cast is unchecked, so it holds only while the fixture's engine runs on CountingHaptics. The
// count adds up over the life of one FlowGame and starts again at 0 with the next one.
int Taps(FlowGame& game) { return static_cast<CountingHaptics&>(game.engine().haptics()).lightImpacts; }

// A missing "Hud" object or CanvasGroup gives -1, which lies outside the 0 to 1 that callers
// expect. Returning 0 instead would let a scene without a HUD pass as one whose HUD is hidden.
float HudAlpha(FlowGame& game) {
    GameObject* hud = game.engine().Find("Hud");
    const CanvasGroup* group = hud ? hud->GetComponent<CanvasGroup>() : nullptr;
    return group ? group->Alpha() : -1.0f;
}

TEST(GameManagerSettings, FreshInstallStartsWithSoundHapticsLevelOneNoMoneyAndTheUiShown) {
    FlowGame game;
    game.LaunchPlayScene();
    GameManager& gm = game.Manager();
    // With nothing stored the switches read as on, while a stored 0 reads as off in the next test.
    // An absent key and a stored 0 therefore have to stay distinguishable when the settings are
    // read.
    EXPECT_TRUE(gm.IsSoundOn());
    EXPECT_TRUE(gm.IsHapticsOn());
    EXPECT_EQ(gm.CurrentLevel(), 1);
    EXPECT_EQ(gm.Money(), 0);
    EXPECT_EQ(gm.MaxLevel(), 3);  // the fixture's three layouts
    EXPECT_FLOAT_EQ(HudAlpha(game), 1.0f);
    // Reading saves nothing: the store stays empty until a switch, next or the debug screen.
    EXPECT_TRUE(game.Stored().empty());

    // The home screen shows [level, money]; the level scene switched on the first layout.
    const auto& home = game.Entered("HomePanel");
    // This one has to be an ASSERT, because the lines below index home[0] and would read past an
    // empty list.
    ASSERT_EQ(home.size(), 1u);
    EXPECT_EQ(home[0].args.Count(), 2);
    EXPECT_EQ(home[0].args.GetInt(0), 1);
    EXPECT_EQ(home[0].args.GetInt(1), 0);
    const GameScene* scene = game.engine().Find("GameScene")->GetComponent<GameScene>();
    EXPECT_TRUE(scene->levels[0]->ActiveSelf());
    EXPECT_FALSE(scene->levels[1]->ActiveSelf());
}

TEST(GameManagerSettings, OnlyAStoredOneReadsAsOn) {
    struct Case {
        int stored;
        bool on;
    };
    // The values 2, -1 and INT_MAX separate "equals 1" from "is not zero": a plain conversion to
    // bool would turn all three on.
    const Case cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {INT_MAX, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // One number goes into all three settings at once, so each turn checks that sound, haptics
        // and UI visibility read it by the same rule.
        FlowGame game(
            {{GameConfig::GameSound, c.stored}, {GameConfig::GameHaptics, c.stored}, {GameConfig::UIStatus, c.stored}});
        game.LaunchPlayScene();
        EXPECT_EQ(game.Manager().IsSoundOn(), c.on);
        EXPECT_EQ(game.Manager().IsHapticsOn(), c.on);
        EXPECT_FLOAT_EQ(HudAlpha(game), c.on ? 1.0f : 0.0f);
        // What is stored stays as it is until the player changes it.
        EXPECT_EQ(game.Stored().at(GameConfig::GameSound), c.stored);
    }
}

TEST(GameManagerSettings, StoredLevelAndMoneyAreRead) {
    FlowGame game({{GameConfig::GameLevel, 5}, {GameConfig::GameMoney, 250}});
    game.LaunchPlayScene();
    // The level number is kept as stored even though the fixture has only three layouts. Only the
    // choice of layout wraps round, as the end of this test checks.
    EXPECT_EQ(game.Manager().CurrentLevel(), 5);
    EXPECT_EQ(game.Manager().Money(), 250);
    const auto& home = game.Entered("HomePanel");
    ASSERT_EQ(home.size(), 1u);
    EXPECT_EQ(home[0].args.GetInt(0), 5);
    EXPECT_EQ(home[0].args.GetInt(1), 250);
    // Level 5 of three layouts repeats the second one.
    const GameScene* scene = game.engine().Find("GameScene")->GetComponent<GameScene>();
    // Counted from zero, level 5 is 4, and 4 % 3 = 1 is the index of the layout that must be on.
    EXPECT_TRUE(scene->levels[1]->ActiveSelf());
}

TEST(GameManagerSettings, ADamagedLevelBelowOnePlaysLevelOne) {
    for (int stored : {0, -7}) {
        SCOPED_TRACE(stored);
        FlowGame game({{GameConfig::GameLevel, stored}});
        game.LaunchPlayScene();
        EXPECT_EQ(game.Manager().CurrentLevel(), 1);
        EXPECT_TRUE(game.h().HasLine("GameManager::InitValue-> GameLevel " + std::to_string(stored) +
                                     " is below 1, playing level 1"));
        // InitScene logs a line with this prefix when it is handed level 0. Its absence shows that
        // the manager corrects the level before passing it to the scene, not only in its own
        // field.
        EXPECT_FALSE(game.h().HasLineContaining("GameScene::InitScene->"));
    }
}

TEST(GameManagerSettings, SwitchEventsWriteFieldAndStoreTogether) {
    FlowGame game;
    game.LaunchPlayScene();
    // One switch goes through Send and the other through Handle, so both of the fixture's ways of
    // delivering an event are covered. The direct setter calls further down must leave the same
    // trace in the store.
    game.Send(GameEvenKey::SettingSuound, false);
    game.Handle(GameEvenKey::SettingHaptics, false);
    EXPECT_FALSE(game.Manager().IsSoundOn());
    EXPECT_FALSE(game.Manager().IsHapticsOn());
    EXPECT_EQ(game.Stored().at(GameConfig::GameSound), 0);
    EXPECT_EQ(game.Stored().at(GameConfig::GameHaptics), 0);

    game.Manager().EnabelSound(true);
    game.Manager().EnabelHaptics(true);
    EXPECT_EQ(game.Stored().at(GameConfig::GameSound), 1);
    EXPECT_EQ(game.Stored().at(GameConfig::GameHaptics), 1);
}

TEST(GameManagerSettings, ASettingsOrFinishEventWithoutItsBooleanIsLoggedAndChangesNothing) {
    struct Case {
        uint32_t key;
        EventParam param;
        const char* line;
    };
    // The loop below compares c.line with this pointer by address, not by text. A new wrong-kind
    // case must use this variable, since a second copy of the literal could compare unequal and be
    // checked as a whole line instead of a prefix.
    const char* const wrongKind = "EventParam::AsBool-> expected ";
    const Case cases[] = {
        {GameEvenKey::SettingSuound, {}, "GameManager::HandleEvent->GameEvenKey.SettingSuound : param1 is null"},
        {GameEvenKey::SettingHaptics, {}, "GameManager::HandleEvent->GameEvenKey.SettingHaptics : param1 is null"},
        {GameEvenKey::GameFinish, {}, "GameManager::HandleEvent->GameEvenKey.GameFinish : param1 is null"},
        // A value of another kind is the sender's fault; read as false it would lose the run or
        // switch a setting off.
        {GameEvenKey::SettingSuound, 0.0f, wrongKind},
        {GameEvenKey::SettingHaptics, 1.0f, wrongKind},
        {GameEvenKey::GameFinish, 1.0f, wrongKind},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " " + c.line);
        // Each case needs its own game: the switches must begin at their default of on, and the
        // store must begin empty, for the checks below to show that the event changed nothing.
        FlowGame game;
        game.LaunchPlayScene();
        // Launching the play scene already produces reports of its own, so the count is taken here
        // and compared later instead of being expected to be zero.
        const size_t reports = game.Reports().size();
        game.Handle(c.key, c.param);
        if (c.line == wrongKind)
            EXPECT_TRUE(game.h().HasLineContaining(c.line));
        else
            EXPECT_EQ(game.h().CountLine(c.line), 1);
        EXPECT_TRUE(game.Manager().IsSoundOn());
        EXPECT_TRUE(game.Manager().IsHapticsOn());
        // An empty store also catches a handler that writes back the value a switch already has,
        // which the two checks above would miss.
        EXPECT_TRUE(game.Stored().empty());
        // The run does not finish: no report, no result screen, and the touch input stays on.
        game.h().StepSeconds(3);
        // The seconds stepped just before give queued or delayed work time to run, so these checks
        // do not pass merely because nothing had happened yet.
        EXPECT_EQ(game.Reports().size(), reports);
        EXPECT_TRUE(game.Entered("ResultPanel").empty());
        EXPECT_TRUE(game.Manager().inputManager.InputEnable());
    }
}

TEST(GameManagerHaptics, LightShakeTapsOnlyWhileHapticsAreOnAndTheSwitchSurvivesReloadAndRestart) {
    // This map is all that passes from the first game to the second. Each block ends its FlowGame
    // before the next is built, so nothing else held by the first one can carry the switch over.
    std::map<std::string, int, std::less<>> device;
    {
        FlowGame game;
        game.LaunchPlayScene();
        game.Manager().LightShake();
        EXPECT_EQ(Taps(game), 1);

        game.Handle(GameEvenKey::SettingHaptics, false);  // the settings screen's toggle
        game.Manager().LightShake();
        game.Manager().LightShake();
        EXPECT_EQ(Taps(game), 1);

        // A retry reloads the play scene: the new manager reads the switch back.
        game.HandleAndReload(GameEvenKey::GameRetry);
        // Manager() is called again after the reload because the old manager is gone with its
        // scene; a reference kept from before would dangle.
        EXPECT_FALSE(game.Manager().IsHapticsOn());
        game.Manager().LightShake();
        EXPECT_EQ(Taps(game), 1);
        // The copy is taken while the first game still exists, as the store belongs to it.
        device = game.Stored();
    }
    {
        // The game is closed and started again on the same device.
        FlowGame game(device);
        game.LaunchPlayScene();
        EXPECT_FALSE(game.Manager().IsHapticsOn());
        game.Manager().LightShake();
        // A new fixture brings a new counter, so the expected value is 0 here and not the 1 of the
        // first block.
        EXPECT_EQ(Taps(game), 0);

        game.Handle(GameEvenKey::SettingHaptics, true);
        game.Manager().LightShake();
        EXPECT_EQ(Taps(game), 1);
    }
}

// Listeners gives null for a key that has no list, which counts as not listening. The comparison
// is by address, and passing a GameManager pointer converts it to its IEventListener base, the
// pointer type this function compares with Identity().
bool Listens(const LogicNode* root, uint32_t key, const IEventListener* listener) {
    const LogicNode::ListenerList* listeners = root->Listeners(key);
    if (!listeners) return false;
    for (const InterfaceRef<IEventListener>& l : *listeners)
        if (l.Identity() == listener) return true;
    return false;
}

TEST(GameManagerLifetime, StartRegistersKeysOneToSixAndTheTouchInputAndTheDestroyHookRemovesThem) {
    FlowGame game;
    game.LaunchPlayScene();
    LogicNodeMgr* root = LogicNodeMgr::Instance();
    GameManager& gm = game.Manager();
    // The loop relies on the event keys being consecutive numbers from GameStart to
    // SettingHaptics. A key inserted between them becomes part of this check and must be
    // registered by the manager too.
    for (uint32_t key = GameEvenKey::GameStart; key <= GameEvenKey::SettingHaptics; ++key) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(Listens(root, key, &gm));
        EXPECT_EQ(gm.GetListenerPriority(key), 0);
    }
    // The two lines after this one dereference the same lookup, so a missing leaf has to end the
    // test here.
    ASSERT_NE(root->FindLeaf(&gm.inputManager), nullptr);
    EXPECT_EQ(root->FindLeaf(&gm.inputManager)->logicPriority, 0);
    EXPECT_EQ(root->FindLeaf(&gm.inputManager)->type, LogicType::Update);

    // The address is taken while the manager is alive. After the destroy it serves only as the key
    // for the lookup.
    const InputManager* input = &gm.inputManager;
    game.engine().Destroy(gm.gameObject());
    // The destroy hook gets two frames to run before the registrations are looked at.
    game.h().Step(2);
    EXPECT_EQ(root->FindLeaf(input), nullptr);
    for (uint32_t key = GameEvenKey::GameStart; key <= GameEvenKey::SettingHaptics; ++key)
        EXPECT_FALSE(Listens(root, key, &gm)) << key;
}

TEST(GameManagerLifetime, TearingThePlaySceneDownLeavesNoNewLogicRoot) {
    FlowGame game;
    game.LaunchPlayScene();
    // This loader creates no objects, so a LogicNodeMgr object found afterwards can only come from
    // the play scene or from its teardown.
    game.engine().RegisterScene("Empty", [](Engine&) { return true; });
    game.engine().LoadScene("Empty");
    // The scene change requested above is carried out by this step; without it the checks would
    // still see the play scene.
    game.h().Step();
    // A root created again while the old objects detach themselves would show up as an object in
    // the scene or as an initialised instance, so both are checked.
    EXPECT_EQ(game.engine().Find("LogicNodeMgr"), nullptr);
    EXPECT_FALSE(LogicNodeMgr::IsInitialized());
}

}  // namespace
}  // namespace apogee

namespace apogee {
namespace {

TEST(GameManagerLifetime, APlaySceneMissingItsPartsNamesEachOnceAndTheRestOfTheStartGoesOn) {
    struct Case {
        const char* name;
        const char* scene;  // scene text
        // These are the lines that must appear; the loop does not test that others are absent. The
        // cases without a usable GameScene expect no rocket line, because the rocket is looked for
        // under that object.
        std::vector<std::string> lines;
    };
    const std::string noLevel = "GameManager::InitValue-> no scene object \"GameScene\" with a GameScene component";
    const std::string noRocket = "GameManager::InitValue-> no CharacterControl under \"GameScene\"";
    const std::string noUiList = "GameManager::InitValue-> no HideOrShowUI registered as \"HideOrShowUI\"";
    const Case cases[] = {
        {"only the manager",
         R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager"}]}]})",
         {noLevel, noUiList}},
        {"a GameScene object without its component",
         R"({"objects": [
            {"name": "GameManager", "components": [{"type": "GameManager"}]},
            {"name": "GameScene"}]})",
         {noLevel, noUiList}},
        {"a level scene without a rocket",
         R"({"objects": [
            {"name": "GameManager", "components": [{"type": "GameManager"}]},
            {"name": "GameScene", "components": [{"type": "GameScene", "levels": ["#l"], "scenes": ["#e"]}],
             "children": [{"name": "L", "id": "l"}, {"name": "E", "id": "e"}]}]})",
         {noRocket, noUiList}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowGame game;
        // The text is held as a string and captured by value, so the registered loader owns its
        // copy and does not depend on this turn of the loop.
        const std::string text = c.scene;
        game.engine().RegisterScene("Broken",
                                    [text](Engine& e) { return SceneLoader::LoadSceneText(e, "Broken", text); });
        ASSERT_TRUE(game.engine().LoadSceneNow("Broken"));
        // Running three frames and then expecting a count of exactly 1 shows that a missing part
        // is reported at the start and not again on each frame.
        game.h().Step(3);
        for (const std::string& line : c.lines) EXPECT_EQ(game.h().CountLine(line), 1) << line;
        // The flow goes on: the level start is reported and a finish still finishes.
        EXPECT_EQ(game.LevelReports(), std::vector<std::string>{"level_start 1"});
        game.Handle(GameEvenKey::GameFinish, true);
        EXPECT_EQ(game.LevelReports().back(), "level_complete 1");
        EXPECT_FALSE(game.Manager().inputManager.InputEnable());
    }
}

}  // namespace
}  // namespace apogee

// The game flow in the real scenes: the Loading splash, then the authored play scene with its
// canvas, level scene, rocket and camera rig. The player taps the real buttons and the open
// screen; the test reads what the player sees (texts, the rocket's place, the result screen)
// and the reports the analytics receive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "game/game_config.h"
#include "game/game_manager.h"
#include "gameplay/character_control.h"
#include "harness/harness.h"
#include "runtime/game_even_key.h"
#include "runtime/logic_node_mgr.h"
#include "runtime/object_pool_manager.h"
#include "screens/game_components.h"
#include "screens/ui_hom_panel.h"
#include "screens/ui_result_panel.h"
#include "screens/ui_setting_panel.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"

namespace apogee {
namespace {

using Reports = std::vector<std::string>;

class RealGame {
public:
    explicit RealGame(const std::map<std::string, int, std::less<>>& stored = {}) {
        RegisterGameComponents();
        ObjectPoolManager::ResetInstanceForTests();
        h->input().SetScreenSize(1080, 1920);
        for (const auto& [key, value] : stored) h->settings().SetInt(key, value);
    }

    void Launch() {
        ASSERT_TRUE(h->LoadSceneNow("Loading"));
        h.Step(4);  // Prepare, the play scene's load, its start and the events it sent
        ASSERT_EQ(h->ActiveSceneName(), "PlayScene");
    }

    template <class Panel>
    Panel* Get(const char* name) {
        return ComponentCast<Panel>(UIManager::Instance()->GetUIBase(name));
    }
    CharacterControl* Rocket() { return h->FindObjectOfType<CharacterControl>(); }
    float RocketZ() { return Rocket() ? Rocket()->transform().Position().z : -1e9f; }

    void TapButton(UiButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->gameObject().ActiveInHierarchy());
        const RectTransform* rect = button->gameObject().GetComponent<RectTransform>();
        ASSERT_NE(rect, nullptr);
        h.Tap(rect->ScreenRect().Center());
    }
    // The middle of the screen, below the home screen's texts and above its buttons.
    void TapOpenScreen() { h.Tap({540, 1100}); }

    Reports LevelReports() {
        Reports out;
        for (const AnalyticsReport& r : static_cast<RecordingAnalytics&>(h->analytics()).reports)
            if (r.sdk == "level") out.push_back(r.level.empty() ? r.event : r.event + " " + r.level);
        return out;
    }
    const std::map<std::string, int, std::less<>>& Stored() {
        return static_cast<MemorySettingsStore&>(h->settings()).Values();
    }
    // Steps until the result screen is up (at most `seconds` of game time).
    bool WaitForResult(float seconds) {
        for (double end = h->time().GameTimePrecise() + seconds; h->time().GameTimePrecise() < end;) {
            h.Step();
            const UIBase* result = Get<UIBase>(UIConfig::ResultPanel);
            if (result && result->CurrentStatus() == UIStatus::Show) return true;
        }
        return false;
    }

    test::Harness h;
};

TEST(PlayScene, FreshInstallShowsLevelOneAndNoMoneyWithoutFlowErrors) {
    RealGame game;
    game.Launch();
    UIHomPanel* home = game.Get<UIHomPanel>(UIConfig::HomePanel);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->CurrentStatus(), UIStatus::Show);
    ASSERT_TRUE(home->levelText && home->moneyText);
    EXPECT_EQ(home->levelText->Text(), "Level 1");
    EXPECT_EQ(home->moneyText->Text(), "0");
    EXPECT_EQ(GameManager::Instance()->MaxLevel(), 10);
    EXPECT_EQ(game.LevelReports(), (Reports{"game_start", "level_start 1"}));
    EXPECT_FALSE(game.h.HasLineContaining("GameManager::"));
    EXPECT_TRUE(game.h.LinesAt(LogLevel::Error).empty()) << game.h.LinesAt(LogLevel::Error).front();
}

TEST(PlayScene, TheStartButtonDoesNotStartTheRunTheNextTouchOutsideTheUiDoes) {
    RealGame game;
    game.Launch();
    const float startZ = game.RocketZ();
    game.TapButton(game.Get<UIHomPanel>(UIConfig::HomePanel)->gameStartBtn.Get());
    game.h.Step(10);
    EXPECT_FLOAT_EQ(game.RocketZ(), startZ);

    game.TapOpenScreen();
    game.h.StepSeconds(1);
    EXPECT_GT(game.RocketZ(), startZ + 1);
}

TEST(PlayScene, AfterTheStartButtonTheDoubledFirstTouchRunsTheRocketAsASingleOneDoes) {
    // The start button arms a second touch-down subscription, so the first touch sends the
    // rocket's start twice; the run must look the same as without the button.
    float runZ[2] = {};
    for (int pressButton = 0; pressButton < 2; ++pressButton) {
        SCOPED_TRACE(pressButton ? "with the start button" : "without");
        RealGame game;
        game.Launch();
        if (pressButton) game.TapButton(game.Get<UIHomPanel>(UIConfig::HomePanel)->gameStartBtn.Get());
        game.TapOpenScreen();
        game.h.StepSeconds(2);
        runZ[pressButton] = game.RocketZ();
        EXPECT_EQ(game.Stored().size(), 0u);
    }
    EXPECT_NEAR(runZ[1], runZ[0], 0.5f);
}

TEST(PlayScene, HapticsSwitchedOffOnTheSettingsScreenStayOffAfterARetryAndARestart) {
    std::map<std::string, int, std::less<>> device;
    {
        RealGame game;
        game.Launch();
        game.TapButton(game.Get<UIHomPanel>(UIConfig::HomePanel)->settingBtn.Get());
        game.h.StepSeconds(1);
        auto* settings = game.Get<UISettingPanel>(UIConfig::SettingPanel);
        ASSERT_NE(settings, nullptr);
        ASSERT_EQ(settings->CurrentStatus(), UIStatus::Show);
        game.TapButton(settings->hapticsBtn.Get());
        game.h.StepSeconds(2);  // the knob's move, then the event to the manager
        EXPECT_FALSE(GameManager::Instance()->IsHapticsOn());
        EXPECT_EQ(game.Stored().at(GameConfig::GameHaptics), 0);
        const int taps = static_cast<CountingHaptics&>(game.h->haptics()).lightImpacts;
        GameManager::Instance()->LightShake();
        EXPECT_EQ(static_cast<CountingHaptics&>(game.h->haptics()).lightImpacts, taps);

        LogicNodeMgr::Instance()->SendEvent(GameEvenKey::GameRetry);
        game.h.Step(4);
        EXPECT_FALSE(GameManager::Instance()->IsHapticsOn());
        device = game.Stored();
    }
    RealGame again(device);
    again.Launch();
    EXPECT_FALSE(GameManager::Instance()->IsHapticsOn());
    EXPECT_TRUE(GameManager::Instance()->IsSoundOn());
}

TEST(PlayScene, APlayedAttemptThenItsResultButtonReloadsTheRightLevelWithItsReports) {
    RealGame game({{GameConfig::GameLevel, 3}});
    game.Launch();
    game.TapOpenScreen();
    ASSERT_TRUE(game.WaitForResult(120)) << "the run never ended";
    const Reports played = game.LevelReports();
    ASSERT_EQ(played.size(), 3u);
    const bool success = played[2] == "level_complete 3";
    EXPECT_TRUE(success || played[2] == "level_fail 3") << played[2];

    auto* result = game.Get<UIResultPanel>(UIConfig::ResultPanel);
    ASSERT_NE(result, nullptr);
    game.h.StepSeconds(2);  // the screen's entrance
    game.TapButton(result->resultBtn.Get());
    game.h.Step(4);
    ASSERT_NE(GameManager::Instance(), nullptr);
    const int expectedLevel = success ? 4 : 3;
    EXPECT_EQ(GameManager::Instance()->CurrentLevel(), expectedLevel);
    EXPECT_EQ(game.Get<UIHomPanel>(UIConfig::HomePanel)->levelText->Text(), "Level " + std::to_string(expectedLevel));
    Reports expected = played;
    if (!success) expected.push_back("level_restart 3");
    expected.push_back("level_start " + std::to_string(expectedLevel));
    EXPECT_EQ(game.LevelReports(), expected);
    EXPECT_EQ(game.Stored().count(GameConfig::GameLevel) ? game.Stored().at(GameConfig::GameLevel) : 3, expectedLevel);
}

}  // namespace
}  // namespace apogee

/*
 * Drives a whole game to its finish and checks the result screen and the height ruler it carries.
 * Finish sends GameFinish and steps time until the panel is up; the tests then read texts,
 * activity and alpha by scene path, tap the button and look at the stored level or the events the
 * probe recorded. The probe also answers the ruler's height request, so its height and
 * answerHeight must be set before the ruler asks.
 */
#include "screens/ui_result_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/canvas_group.h"
#include "game/game_config.h"
#include "runtime/game_even_key.h"
#include "runtime/logic_node_mgr.h"
#include "screens_game.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"

namespace apogee {
namespace {

using test::ScreensGame;

constexpr const char* kButton = "ResultPanel/ResultBtn";
constexpr const char* kRuler = "ResultPanel/LaunchRuler";
constexpr const char* kRulerValue = "ResultPanel/LaunchRuler/Value";

// The rocket's end as the game manager hears it; the result screen follows 2 s later.
void Finish(ScreensGame& g, bool success) {
    LogicNodeMgr::Instance()->SendEvent(GameEvenKey::GameFinish, success);
    // The extra 0.05 s gets past the 2 s delay. Later waits count from here, so the panel may
    // already have been up for that long.
    g.h().StepSeconds(2.05f);
}

TEST(ResultPanel, SuccessOffersNextAndGoesToTheNextLevel) {
    ScreensGame g;
    g.h()->settings().SetInt(GameConfig::GameLevel, 4);
    g.Launch();
    Finish(g, true);
    ASSERT_TRUE(g.ActiveInHierarchy("ResultPanel"));
    EXPECT_EQ(g.TextAt("ResultPanel/ResultBtn/Text").Text(), "NEXT");
    EXPECT_EQ(g.TextAt("ResultPanel/Title/TitleText").Text(), "LEVEL COMPLETE!");
    g.TapOn(kButton);
    g.h().Step(2);  // GameNext stored level 5 and reloaded the play scene
    EXPECT_EQ(g.Stored(GameConfig::GameLevel), 5);
    EXPECT_EQ(g.TextAt("HomePanel/Header/LevelText").Text(), "Level 5");
    EXPECT_FALSE(g.ActiveInHierarchy("ResultPanel"));
}

TEST(ResultPanel, FailureOffersRetryWithoutTheRuler) {
    ScreensGame g;
    g.h()->settings().SetInt(GameConfig::GameLevel, 4);
    g.Launch();
    Finish(g, false);
    EXPECT_EQ(g.TextAt("ResultPanel/ResultBtn/Text").Text(), "RETRY");
    EXPECT_EQ(g.TextAt("ResultPanel/Title/TitleText").Text(), "LEVEL FAILED");
    // Much longer than the 0.5 s after which a success shows the ruler, so an inactive ruler here
    // means it never starts, not that it is still waiting.
    g.h().StepSeconds(1.5f);
    EXPECT_FALSE(g.ActiveInHierarchy(kRuler));
    EXPECT_EQ(g.Probe().Count(GameEvenKey::GetRocketHeight), 0);
    g.TapOn(kButton);
    g.h().Step(2);
    EXPECT_EQ(g.Stored(GameConfig::GameLevel), 4);
    EXPECT_EQ(g.TextAt("HomePanel/Header/LevelText").Text(), "Level 4");
}

TEST(ResultPanel, EachClickSendsOneEventOfTheLatestView) {
    ScreensGame g;
    g.Launch();
    UIManager* ui = UIManager::Instance();
    ui->ShowUI(UIConfig::ResultPanel, UIArgs::Of({true}));
    auto* panel = static_cast<UIResultPanel*>(ui->GetUIBase(UIConfig::ResultPanel));
    // Calls OnUpdate directly because ShowUI ignores a panel that is already shown. If the second
    // setup added a handler instead of replacing the first, one tap would send both GameNext and
    // GameRetry.
    panel->OnUpdate(UIArgs::Of({false}));  // set up twice: the last result's handler only
    EXPECT_EQ(panel->resultBtn->OnClick().Count(), 1u);
    EXPECT_EQ(g.TextAt("ResultPanel/ResultBtn/Text").Text(), "RETRY");
    // A second show while shown is ignored: the view keeps its result.
    ui->ShowUI(UIConfig::ResultPanel, UIArgs::Of({true}));
    EXPECT_EQ(g.TextAt("ResultPanel/ResultBtn/Text").Text(), "RETRY");
    g.TapOn(kButton);
    // HistoryCount is asked of the class, not of g.Probe(): the retry reloads the scene, and the
    // new scene's probe starts with no events.
    EXPECT_EQ(test::ScreensProbe::HistoryCount(GameEvenKey::GameRetry), 0);  // queued for the next frame start
    g.h().Step();
    EXPECT_EQ(test::ScreensProbe::HistoryCount(GameEvenKey::GameRetry), 1);
    EXPECT_EQ(test::ScreensProbe::HistoryCount(GameEvenKey::GameNext), 0);
}

TEST(LaunchRuler, CountsUpToTheHeightRoundedHalfToEven) {
    struct Case {
        float height;
        bool answered;
        const char* shown;
    };
    // Halves go to the even neighbour: 12.5 shows 12, while 13.5 shows 14. With no answer to the
    // request the ruler stays at 0, whatever height the probe holds.
    const Case cases[] = {
        {12.5f, true, "12"}, {13.5f, true, "14"}, {37.2f, true, "37"}, {88.0f, true, "88"}, {55.0f, false, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        ScreensGame g;
        g.Launch();
        g.Probe().height = c.height;
        g.Probe().answerHeight = c.answered;
        Finish(g, true);
        EXPECT_FALSE(g.ActiveInHierarchy(kRuler));  // starts 0.5 s after the panel
        g.h().StepSeconds(0.5f);
        ASSERT_TRUE(g.ActiveInHierarchy(kRuler));
        EXPECT_EQ(g.TextAt(kRulerValue).Text(), "0");
        EXPECT_LT(g.At(kRuler).GetComponent<CanvasGroup>()->Alpha(), 0.2f);  // fading in
        g.h().StepSeconds(0.7f);                                             // half way through the count
        // An unanswered ruler has nothing to count up to, so the strict lower bound holds only for
        // answered cases.
        if (c.answered) {
            const int halfway = std::stoi(g.TextAt(kRulerValue).Text());
            EXPECT_GT(halfway, 0);
            EXPECT_LT(halfway, c.height);
        }
        // Now 1.3 s after the ruler appeared, when both the count and the fade must have ended.
        g.h().StepSeconds(0.6f);
        EXPECT_EQ(g.TextAt(kRulerValue).Text(), c.shown);
        EXPECT_FLOAT_EQ(g.At(kRuler).GetComponent<CanvasGroup>()->Alpha(), 1.0f);
    }
}

TEST(LaunchRuler, ShownAgainStartsFromZeroWithAFreshHeight) {
    ScreensGame g;
    g.Launch();
    g.Probe().height = 40.0f;
    Finish(g, true);
    g.h().StepSeconds(2.0f);
    ASSERT_EQ(g.TextAt(kRulerValue).Text(), "40");
    g.Probe().height = 9.0f;
    UIBase* ruler =
        static_cast<UIResultPanel*>(UIManager::Instance()->GetUIBase(UIConfig::ResultPanel))->launchRuler.Get();
    // Enters the finished ruler again without reopening the panel. The text must drop from 40 to 0
    // at once, before a frame runs, and the count must then end at 9, which shows that the height
    // is requested anew.
    ruler->OnEnter(UIArgs::None());
    EXPECT_EQ(g.TextAt(kRulerValue).Text(), "0");
    g.h().StepSeconds(1.5f);
    EXPECT_EQ(g.TextAt(kRulerValue).Text(), "9");
}

}  // namespace
}  // namespace apogee

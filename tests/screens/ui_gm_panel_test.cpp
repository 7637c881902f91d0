#include "screens/ui_gm_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scenes/instantiate.h"
#include "engine/scenes/resources.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/game_config.h"
#include "runtime/game_even_key.h"
#include "screens/ui_hom_panel.h"
#include "screens_game.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"

namespace apogee {
namespace {

using test::ScreensGame;

// The panel is reached through the home screen's debug button, which a player's build (Release)
// does not show: there the panel has nothing to test.
class GMPanel : public ::testing::Test {
protected:
    void SetUp() override {
        if (!UIHomPanel::kShowsDebugButton) GTEST_SKIP() << "this build hides the debug button";
    }
};

constexpr const char* kGo = "GMPanel/Card/StipBtn/Text";
constexpr const char* kAdd = "GMPanel/Card/LevelRow/AddBtn";
constexpr const char* kReduce = "GMPanel/Card/LevelRow/ReduceBtn";
constexpr const char* kSlider = "GMPanel/Card/LevelRow/LevelSlider";

UIGMPanel& OpenDebug(ScreensGame& g, int storedLevel = 1) {
    g.h()->settings().SetInt(GameConfig::GameLevel, storedLevel);
    g.Launch();
    g.TapOn("HomePanel/GMBtn");
    return *static_cast<UIGMPanel*>(UIManager::Instance()->GetUIBase(UIConfig::GMPanel));
}

// A tap on the slider's track at `fraction` of its width.
void TapSlider(ScreensGame& g, float fraction) {
    g.CenterOf(kSlider);  // lays out
    const UiRect r = g.At(std::string(kSlider) + "/Track").GetComponent<RectTransform>()->ScreenRect();
    g.h().Tap({r.xMin + (r.xMax - r.xMin) * fraction, r.Center().y});
}

TEST_F(GMPanel, LevelButtonsStayWithinOneAndTwiceTheLayouts) {
    ScreensGame g;
    UIGMPanel& gm = OpenDebug(g, 2);
    EXPECT_EQ(gm.m_iMaxLevel, 20);  // ten layouts in the scene
    EXPECT_EQ(g.TextAt(kGo).Text(), "Go Level 2");
    for (int i = 0; i < 3; ++i) g.TapOn(kReduce);
    EXPECT_EQ(g.TextAt(kGo).Text(), "Go Level 1");
    for (int i = 0; i < 22; ++i) g.TapOn(kAdd);
    EXPECT_EQ(g.TextAt(kGo).Text(), "Go Level 20");
    EXPECT_FLOAT_EQ(gm.lvSlider->Value(), 1.0f);
}

TEST_F(GMPanel, TheSliderPicksLevelsAcrossTheDebugRange) {
    struct Case {
        float fraction;
        const char* text;
    };
    const Case cases[] = {{0.0f, "Go Level 1"}, {1.0f, "Go Level 20"}, {0.5f, "Go Level 10"}, {0.25f, "Go Level 5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        ScreensGame g;
        UIGMPanel& gm = OpenDebug(g, 7);
        TapSlider(g, c.fraction);
        EXPECT_EQ(g.TextAt(kGo).Text(), c.text);
        // The slider shows the picked level back, and the exchange has settled.
        EXPECT_FLOAT_EQ(gm.lvSlider->Value(), static_cast<float>(gm.m_iCurrentLevel) / 20.0f);
    }
}

TEST_F(GMPanel, SliderValuesRoundToTheNearestLevelWithHalvesToEven) {
    struct Case {
        float value;
        int level;
    };
    // 20 x value: 12.5 -> 12, 7.5 -> 8, 2.5 -> 2 (halves exact in binary), 0.4 -> 0 -> at least 1.
    const Case cases[] = {{0.625f, 12}, {0.375f, 8}, {0.125f, 2}, {0.02f, 1}, {0.98f, 20}, {0.0f, 1}};
    ScreensGame g;
    UIGMPanel& gm = OpenDebug(g);
    for (const Case& c : cases) {
        gm.SliderSliceUpdate(c.value);
        EXPECT_EQ(gm.m_iCurrentLevel, c.level) << c.value;
    }
}

TEST_F(GMPanel, WithoutLevelLayoutsTheRangeStillStartsAtLevelOne) {
    // The canvas without the game flow: no game manager, so no layouts to count.
    ScreensGame g;
    GameObject* prefab = g.h()->resources().Load("UI/GameCanvas");
    ASSERT_NE(prefab, nullptr);
    ASSERT_NE(Instantiate(*prefab), nullptr);
    UIManager::Instance()->InitUIMessage();
    UIManager::Instance()->ShowUI(UIConfig::GMPanel, UIArgs::Empty());
    g.h().Step();
    auto* gm = static_cast<UIGMPanel*>(UIManager::Instance()->GetUIBase(UIConfig::GMPanel));
    g.TapOn(kAdd);
    g.TapOn(kReduce);
    g.TapOn(kAdd);
    EXPECT_EQ(gm->m_iMaxLevel, 1);
    EXPECT_EQ(g.TextAt(kGo).Text(), "Go Level 1");  // never level 0
    EXPECT_FLOAT_EQ(gm->lvSlider->Value(), 1.0f);
}

TEST_F(GMPanel, AStoredLevelAboveTheDebugRangeComesBackAsItsMaximum) {
    ScreensGame g;
    OpenDebug(g, 25);
    EXPECT_EQ(g.TextAt(kGo).Text(), "Go Level 20");
}

TEST_F(GMPanel, GoStoresThePickedLevelAndRetriesIntoIt) {
    ScreensGame g;
    OpenDebug(g, 1);
    g.TapOn(kAdd);
    g.TapOn(kAdd);
    g.TapOn("GMPanel/Card/StipBtn");
    EXPECT_EQ(g.Stored(GameConfig::GameLevel), 3);
    g.h().Step(2);                                          // the retry is handled and the play scene reloaded
    EXPECT_EQ(g.Probe().Count(GameEvenKey::GameRetry), 0);  // a new scene, a new probe
    EXPECT_EQ(g.TextAt("HomePanel/Header/LevelText").Text(), "Level 3");
}

TEST_F(GMPanel, HideUIWritesTheStatusHidesTheListAndSurvivesAReload) {
    ScreensGame g;
    OpenDebug(g);
    EXPECT_EQ(g.TextAt("GMPanel/Card/HideUIBtn/Text").Text(), "Hide UI");
    g.TapOn("GMPanel/Card/HideUIBtn");
    EXPECT_EQ(g.Stored(GameConfig::UIStatus), 0);
    EXPECT_EQ(g.TextAt("GMPanel/Card/HideUIBtn/Text").Text(), "Show UI");
    for (const char* hidden : {"GamePanel", "HomePanel/Header", "HomePanel/Money", "HomePanel/StartBtn"}) {
        const CanvasGroup* group = g.At(hidden).GetComponent<CanvasGroup>();
        ASSERT_NE(group, nullptr) << hidden;
        EXPECT_EQ(group->Alpha(), 0.0f) << hidden;
        EXPECT_TRUE(g.ActiveInHierarchy(hidden)) << hidden;  // invisible, still active
    }
    // With the panel closed, the hidden start button lets the touch through to the course (while
    // the panel is open its card covers the button).
    g.TapOn("GMPanel/Card/CloseBtn");
    g.TapOn("HomePanel/StartBtn");
    EXPECT_EQ(g.Probe().Count(GameEvenKey::GameStart), 0);

    g.TapOn("HomePanel/GMBtn");
    g.TapOn("GMPanel/Card/StipBtn");  // reload
    g.h().Step(2);
    EXPECT_EQ(g.At("HomePanel/Header").GetComponent<CanvasGroup>()->Alpha(), 0.0f);
    g.TapOn("HomePanel/GMBtn");  // the debug button stays usable
    EXPECT_EQ(g.TextAt("GMPanel/Card/HideUIBtn/Text").Text(), "Show UI");
    g.TapOn("GMPanel/Card/HideUIBtn");
    EXPECT_EQ(g.Stored(GameConfig::UIStatus), 1);
    EXPECT_EQ(g.At("HomePanel/Header").GetComponent<CanvasGroup>()->Alpha(), 1.0f);
}

TEST_F(GMPanel, CloseHidesItAndReopeningRefreshesWithoutDoublingHandlers) {
    ScreensGame g;
    OpenDebug(g, 4);
    g.TapOn(kAdd);
    g.TapOn("GMPanel/Card/CloseBtn");
    EXPECT_FALSE(g.ActiveInHierarchy("GMPanel"));
    g.TapOn("HomePanel/GMBtn");
    EXPECT_EQ(g.TextAt(kGo).Text(), "Go Level 4");  // the refresh reads the current level again
    g.TapOn(kAdd);
    EXPECT_EQ(g.TextAt(kGo).Text(), "Go Level 5");  // one step per click
}

}  // namespace
}  // namespace apogee

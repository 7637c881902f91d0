/*
 * Checks the game panel's widgets on the real canvas: when they register, show, fill, fade and
 * hide. Tests call the UI manager or a widget directly, step the harness clock, then read the
 * active flag, group alpha or fill amount by object path. Some build only the canvas to see the
 * state before any panel is entered; the others launch the whole scene. Checks placed between
 * steps pin down timing, so moving a step changes what is proved.
 */
#include "screens/ui_game_panel.h"

#include <gtest/gtest.h>

#include "engine/scenes/instantiate.h"
#include "engine/scenes/resources.h"
#include "engine/ui/canvas_group.h"
#include "game/game_config.h"
#include "screens/fuel_progress.h"
#include "screens/game_guide.h"
#include "screens/game_progress.h"
#include "screens/hide_or_show_ui.h"
#include "screens_game.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"

namespace apogee {
namespace {

using test::ScreensGame;

// Object paths for the harness lookups; the manager finds the same widgets by their UIConfig names
// instead.
constexpr const char* kGuide = "GamePanel/GameGuide";
constexpr const char* kProgress = "GamePanel/GameProgress";
constexpr const char* kFuel = "GamePanel/FuelProgress";

// The canvas alone, without the game flow: the registry is built and nothing is shown yet.
void CanvasOnly(ScreensGame& g) {
    GameObject* prefab = g.h()->resources().Load("UI/GameCanvas");
    // A failed ASSERT leaves only this helper, and the calling test runs on.
    ASSERT_NE(prefab, nullptr);
    ASSERT_NE(Instantiate(*prefab), nullptr);
    UIManager::Instance()->InitUIMessage();
    g.h().Step();
}

// The object at the path must carry a CanvasGroup, since the result is dereferenced unchecked.
float Alpha(ScreensGame& g, const char* path) { return g.At(path).GetComponent<CanvasGroup>()->Alpha(); }
float Fill(ScreensGame& g, const char* path) { return g.ImageAt(path).FillAmount(); }

TEST(GamePanel, RegistersItsWidgetsOnEntryAndShowsTheGuideAfterItsDelay) {
    ScreensGame g;
    CanvasOnly(g);
    UIManager* ui = UIManager::Instance();
    for (const char* name : {UIConfig::GameGuide, UIConfig::GameProgress, UIConfig::FuelProgress})
        EXPECT_EQ(ui->GetUIBase(name), nullptr) << name;  // not before the game panel's entry
    ui->ShowUI(UIConfig::GamePanel, UIArgs::Of({0.5f}));
    // Comparing pointers proves that the registry holds this canvas's own component. The guide is
    // still inactive here, so the path lookup has to reach inactive objects too.
    EXPECT_EQ(ui->GetUIBase(UIConfig::GameGuide), g.At(kGuide).GetComponent<GameGuide>());
    EXPECT_EQ(ui->GetUIBase(UIConfig::GameProgress), g.At(kProgress).GetComponent<GameProgress>());
    EXPECT_EQ(ui->GetUIBase(UIConfig::FuelProgress), g.At(kFuel).GetComponent<FuelProgress>());
    EXPECT_TRUE(ui->Stack().empty());  // fixed, never stacked
    // The delay is 0.5 s: at 0.45 s the guide must still be hidden, and at 0.45 + 0.1 = 0.55 s it
    // must be up.
    g.h().StepSeconds(0.45f);
    EXPECT_FALSE(g.ActiveInHierarchy(kGuide));
    g.h().StepSeconds(0.1f);
    EXPECT_TRUE(g.ActiveInHierarchy(kGuide));
}

TEST(GamePanel, TheGuideComesBackEachTimeItIsShownAfterAHide) {
    ScreensGame g;
    g.Launch();
    UIManager* ui = UIManager::Instance();
    ASSERT_TRUE(g.ActiveInHierarchy(kGuide));  // the game flow passes no delay
    // Showing the guide while it is already up must leave it up, before the hide and second show
    // are tried.
    ui->ShowUI(UIConfig::GameGuide, UIArgs::Empty());
    EXPECT_TRUE(g.ActiveInHierarchy(kGuide));
    ui->HideUI(UIConfig::GameGuide);
    EXPECT_FALSE(g.ActiveInHierarchy(kGuide));
    ui->ShowUI(UIConfig::GameGuide, UIArgs::Empty());
    EXPECT_TRUE(g.ActiveInHierarchy(kGuide));
}

TEST(GameProgress, ShowsTheLevelAndFillsWithoutPassingFull) {
    ScreensGame g;
    // Stored before Launch, so the level is in place when the scene's components start.
    g.h()->settings().SetInt(GameConfig::GameLevel, 7);
    g.Launch();
    UIManager* ui = UIManager::Instance();
    EXPECT_FALSE(g.ActiveInHierarchy(kProgress));  // as the scene leaves it until the run
    ui->ShowUI(UIConfig::GameProgress, UIArgs::Of({0.0f}));
    EXPECT_TRUE(g.ActiveInHierarchy(kProgress));
    EXPECT_EQ(g.TextAt("GamePanel/GameProgress/Badge/LevelTip").Text(), "7");
    struct Case {
        float progress;
        float shown;
    };
    // The last case goes past full: a progress of 1.7 must show as 1.0.
    const Case cases[] = {{0.25f, 0.25f}, {0.9f, 0.9f}, {1.0f, 1.0f}, {1.7f, 1.0f}};
    for (const Case& c : cases) {
        // No frame is stepped before the fill is read, so this bar has to take its value within
        // OnUpdate itself, unlike the fuel bar, which animates.
        ui->GetUIBase(UIConfig::GameProgress)->OnUpdate(UIArgs::Of({c.progress}));
        EXPECT_FLOAT_EQ(Fill(g, "GamePanel/GameProgress/Track/Fill"), c.shown) << c.progress;
    }
    ui->ExitUI(UIConfig::GameProgress);
    EXPECT_FALSE(g.ActiveInHierarchy(kProgress));
}

TEST(FuelProgress, FadesInFillsToTheLastUpdateAndFadesOutStayingActive) {
    ScreensGame g;
    g.Launch();
    UIManager* ui = UIManager::Instance();
    UIBase* fuel = ui->GetUIBase(UIConfig::FuelProgress);
    constexpr const char* kFill = "GamePanel/FuelProgress/FuelFill";
    ui->ShowUI(UIConfig::FuelProgress, UIArgs::Of({0.3f}));
    EXPECT_TRUE(g.ActiveInHierarchy(kFuel));
    // Right after the show, with no frame stepped, the bar is active but fully transparent, and
    // its fill already stands at the starting value.
    EXPECT_FLOAT_EQ(Alpha(g, kFuel), 0.0f);
    EXPECT_FLOAT_EQ(Fill(g, kFill), 0.3f);
    g.h().StepSeconds(0.1f);
    // Three updates while it fades in: their animations run side by side, the last one wins.
    fuel->OnUpdate(UIArgs::Of({0.5f}));
    // About 0.12 s into the fade: one frame is enough to move the fill off 0.3, while the alpha
    // has not reached 1.
    g.h().Step();
    EXPECT_GT(Fill(g, kFill), 0.3f);  // the fill moves at once, the fade goes on beside it
    EXPECT_LT(Alpha(g, kFuel), 1.0f);
    // A lower target between two higher ones makes the running animations pull in opposite
    // directions, so an earlier one that finished last would leave the fill at 0.5 or 0.2, not
    // 0.8.
    fuel->OnUpdate(UIArgs::Of({0.2f}));
    g.h().Step();
    fuel->OnUpdate(UIArgs::Of({0.8f}));
    g.h().StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(Fill(g, kFill), 0.8f);
    EXPECT_FLOAT_EQ(Alpha(g, kFuel), 1.0f);

    // The call bypasses the manager, which is why the status checked at the end is still Show and
    // the object stays active at alpha 0.
    fuel->OnExit();  // the rocket fades it out directly
    g.h().StepSeconds(0.25f);
    EXPECT_GT(Alpha(g, kFuel), 0.0f);
    // The fade out must still be running at 0.25 s and be over by 0.25 + 0.35 = 0.6 s.
    g.h().StepSeconds(0.35f);
    EXPECT_FLOAT_EQ(Alpha(g, kFuel), 0.0f);
    EXPECT_TRUE(g.ActiveInHierarchy(kFuel));
    EXPECT_EQ(fuel->CurrentStatus(), UIStatus::Show);
}

TEST(FuelProgress, FillsInRealTimeWhileTheGameClockIsSlowed) {
    ScreensGame g;
    g.Launch();
    UIManager* ui = UIManager::Instance();
    ui->ShowUI(UIConfig::FuelProgress, UIArgs::Of({0.0f}));
    // Slowed after the show but before any frame, so the whole fade in runs at a quarter of real
    // speed.
    g.h()->time().SetTimeScale(0.25f);
    ui->GetUIBase(UIConfig::FuelProgress)->OnUpdate(UIArgs::Of({1.0f}));
    g.h().Step(20);  // 0.33 s of real time, 0.08 s of game time
    EXPECT_FLOAT_EQ(Fill(g, "GamePanel/FuelProgress/FuelFill"), 1.0f);
    EXPECT_LT(Alpha(g, kFuel), 0.5f);  // the fade counts game time
}

TEST(HideOrShowUI, SwitchesEachListedObjectsGroupAndAddsMissingOnes) {
    ScreensGame g;
    CanvasOnly(g);
    auto* list = ComponentCast<HideOrShowUI>(UIManager::Instance()->GetUIBase(UIConfig::HideOrShowUI));
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->UIList.empty());
    // Checked before the first switch: Money has no group yet, whereas the loop below demands one
    // on each listed object.
    ASSERT_EQ(g.At("HomePanel/Money").GetComponent<CanvasGroup>(), nullptr);
    list->EnableUIList(false);
    for (const Ref<GameObject>& item : list->UIList) {
        const CanvasGroup* group = item->GetComponent<CanvasGroup>();
        ASSERT_NE(group, nullptr) << item->Name();
        // Hiding works through the group's alpha and input blocking; the object itself stays
        // active.
        EXPECT_EQ(group->Alpha(), 0.0f);
        EXPECT_FALSE(group->BlocksInput());
        EXPECT_TRUE(item->ActiveSelf());
    }
    // Switching back on must restore both alpha and input on the same groups.
    list->EnableUIList(true);
    for (const Ref<GameObject>& item : list->UIList) {
        EXPECT_EQ(item->GetComponent<CanvasGroup>()->Alpha(), 1.0f);
        EXPECT_TRUE(item->GetComponent<CanvasGroup>()->BlocksInput());
    }
    // An object of the list destroyed since the scene loaded is passed over.
    g.h()->Destroy(*list->UIList[0]);
    list->EnableUIList(false);
    // The entry after the destroyed one must still be switched, so the loop may not stop at the
    // gap.
    EXPECT_EQ(list->UIList[1]->GetComponent<CanvasGroup>()->Alpha(), 0.0f);
    HideOrShowUI& empty = g.h().Create("Empty").AddComponent<HideOrShowUI>();
    empty.EnableUIList(false);  // nothing to do, nothing happens
    // Covers the whole test, so neither the destroyed entry nor the empty list may log an error.
    EXPECT_TRUE(g.h().LinesAt(LogLevel::Error).empty());
}

}  // namespace
}  // namespace apogee

// The GameCanvas prefab at phone, tablet and desktop sizes: every screen's buttons lie on the
// screen, apart from each other and large enough for a thumb; every text fits its box and is
// large enough to read.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_selectable.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "screens_game.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"

namespace apogee {
namespace {

using test::ScreensGame;

constexpr float kMinTarget = 130.0f;  // canvas units: 44 pt on a phone
constexpr float kMinFont = 48.0f;     // canvas units: 14 CSS px on a 320x568 pt phone

// Inside the part of the screen nothing covers (the whole screen, or the device's safe area).
bool OnScreen(const UiRect& r, const UiRect& safe) {
    return r.xMin >= safe.xMin - 0.5f && r.yMin >= safe.yMin - 0.5f && r.xMax <= safe.xMax + 0.5f &&
           r.yMax <= safe.yMax + 0.5f;
}

void CheckScreen(ScreensGame& g, const char* panel) {
    SCOPED_TRACE(panel);
    UiSystem& system = g.h()->Module<UiSystem>();
    system.Layout();
    const UiRect safe = system.SafeArea();
    std::vector<UiSelectable*> targets;
    g.At(panel).GetComponentsInChildren(targets);
    ASSERT_FALSE(targets.empty());
    for (size_t i = 0; i < targets.size(); ++i) {
        const RectTransform* rect = targets[i]->gameObject().GetComponent<RectTransform>();
        const std::string name(targets[i]->gameObject().Name());
        EXPECT_TRUE(OnScreen(rect->ScreenRect(), safe)) << name;
        EXPECT_GE(rect->CanvasRect().Width(), kMinTarget) << name;
        EXPECT_GE(rect->CanvasRect().Height(), kMinTarget) << name;
        for (size_t k = 0; k < i; ++k) {
            const UiRect other = targets[k]->gameObject().GetComponent<RectTransform>()->ScreenRect();
            EXPECT_TRUE(rect->ScreenRect().Intersect(other).IsEmpty())
                << name << " overlaps " << targets[k]->gameObject().Name();
        }
    }
    std::vector<UiText*> texts;
    g.At(panel).GetComponentsInChildren(texts);
    for (const UiText* text : texts) {
        const RectTransform* rect = text->gameObject().GetComponent<RectTransform>();
        EXPECT_GE(text->FontSize(), kMinFont) << text->Text();
        EXPECT_TRUE(OnScreen(rect->ScreenRect(), safe)) << text->Text();
        EXPECT_LE(text->PreferredSize().x, rect->CanvasRect().Width() + 1.0f) << text->Text();
    }
}

// Portrait phones (with and without a notch), tablets and desktop windows; the game does not
// lay itself out for phones held sideways.
TEST(GameCanvas, EveryScreenFitsWithLargeTargetsAtPhoneTabletAndDesktopSizes) {
    struct Case {
        int width;
        int height;
        UiRect safe;  // empty: the whole screen
    };
    const Case cases[] = {{750, 1334},
                          {1080, 1920},
                          {640, 1136},
                          {1170, 2532},
                          {1170, 2532, {0, 102, 1170, 2391}},  // a notched phone: 47 pt top, 34 pt bottom
                          {1080, 2520},                        // 9:21
                          {1366, 768},                         // a laptop's window
                          {1536, 2048},
                          {1280, 720},
                          {1920, 1080}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ScreensGame g(c.width, c.height);
        if (!c.safe.IsEmpty()) g.h()->Module<UiSystem>().SetSafeArea(c.safe);
        g.h()->settings().SetInt("GameLevel", 888);  // the widest numbers the texts must hold
        g.h()->settings().SetInt("GameMoney", 9999999);
        g.Launch();
        UIManager* ui = UIManager::Instance();
        CheckScreen(g, UIConfig::HomePanel);
        // The run's bars sit among the home screen's widgets, which stay on screen during the run.
        ui->ShowUI(UIConfig::GameProgress, UIArgs::Of({0.5f}));
        ui->ShowUI(UIConfig::FuelProgress, UIArgs::Of({0.5f}));
        g.h()->Module<UiSystem>().Layout();
        const char* top[] = {"HomePanel/Header",   "HomePanel/Money",        "HomePanel/SettingBtn",  "HomePanel/GMBtn",
                             "HomePanel/StartBtn", "GamePanel/GameProgress", "GamePanel/FuelProgress"};
        const auto apart = [&](const char* a, const char* b) {
            EXPECT_TRUE(g.At(a)
                            .GetComponent<RectTransform>()
                            ->ScreenRect()
                            .Intersect(g.At(b).GetComponent<RectTransform>()->ScreenRect())
                            .IsEmpty())
                << a << " overlaps " << b;
        };
        for (size_t i = 0; i < std::size(top); ++i)
            for (size_t k = 0; k < i; ++k) apart(top[i], top[k]);
        // The start guide shows before the run (never with its bars), between the title and the
        // start button.
        for (size_t k = 0; k < 5; ++k) apart("GamePanel/GameGuide", top[k]);
        // A panel's card covers the dimmed START behind it whole or leaves it whole, never cuts it.
        const auto coversWholeOrNot = [&](const char* cardPath) {
            const UiRect card = g.At(cardPath).GetComponent<RectTransform>()->ScreenRect();
            const UiRect start = g.At("HomePanel/StartBtn").GetComponent<RectTransform>()->ScreenRect();
            const UiRect common = card.Intersect(start);
            EXPECT_TRUE(common.IsEmpty() || common == start)
                << cardPath << " (" << card.yMin << ".." << card.yMax << ") cuts START (" << start.yMin << ".."
                << start.yMax << ") in two";
        };
        ui->ShowUI(UIConfig::SettingPanel);
        CheckScreen(g, UIConfig::SettingPanel);
        coversWholeOrNot("SettingPanel/Card");
        ui->HideUI(UIConfig::SettingPanel);
        ui->ShowUI(UIConfig::GMPanel, UIArgs::Empty());
        CheckScreen(g, UIConfig::GMPanel);
        coversWholeOrNot("GMPanel/Card");
        ui->HideUI(UIConfig::GMPanel);
        ui->ShowUI(UIConfig::ResultPanel, UIArgs::Of({true}));
        CheckScreen(g, UIConfig::ResultPanel);
    }
}

}  // namespace
}  // namespace apogee

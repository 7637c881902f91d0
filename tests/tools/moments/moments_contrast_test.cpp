// Every text on the HUD, the result screens and the settings screen stands out from what is drawn
// behind it by at least 4.5:1, read from offscreen frames of the real game: the frame as shown,
// and the same frame with every text hidden (what lies behind each glyph).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/game_object.h"
#include "engine/objects/transform.h"
#include "engine/render/render_world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_text.h"
#include "moments/moment_game.h"
#include "moments_fixture.h"
#include "platform/gl/egl_offscreen.h"
#include "platform/gl/gl_renderer.h"
#include "runtime/game_even_key.h"
#include "runtime/logic_node_mgr.h"
#include "screens/ui_hom_panel.h"
#include "screens/ui_setting_panel.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"

namespace apogee {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct Gl {
    std::unique_ptr<gl::EglOffscreen> target;
    std::unique_ptr<gl::GlRenderer> renderer;
    std::string error;
};
Gl& Context() {
    // Left alive to the end of the process: the context outlives every test's engine.
    static Gl* gl = [] {
        auto* g = new Gl();
        g->target = gl::EglOffscreen::Create(kWidth, kHeight, 4, &g->error);
        if (g->target) {
            g->renderer = std::make_unique<gl::GlRenderer>();
            if (!g->renderer->Init(&g->error))
                g->renderer.reset();
            else
                g->renderer->SetFramebuffer(g->target->Framebuffer());
        }
        return g;
    }();
    return *gl;
}

std::vector<uint8_t> Draw(Engine& engine) {
    Gl& gl = Context();
    RenderWorld& world = engine.Module<RenderWorld>();
    world.SetBackend(gl.renderer.get());
    world.DrawNow();
    world.SetBackend(nullptr);
    std::vector<uint8_t> rgba;
    gl.target->ReadPixels(rgba);
    return rgba;
}

float Linear(uint8_t c) {
    const float s = static_cast<float>(c) / 255.0f;
    return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
}
float Luminance(const uint8_t* p) { return 0.2126f * Linear(p[0]) + 0.7152f * Linear(p[1]) + 0.0722f * Linear(p[2]); }
float Contrast(float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); }

struct Reading {
    std::string text;
    float ratio;
    int glyphPixels;
};

// For each text shown now: its glyph cores are the pixels of its rect whose colour is nearest the
// text's own colour and which differ from the frame without text; the contrast is between those
// pixels as drawn and the pixels behind them. The tenth percentile stands for the text, so a few
// soft glyph edges do not decide it.
// The index among the canvas' children (drawn in that order) of the panel holding `t`.
int PanelIndex(const Transform& canvas, const Transform* t) {
    while (t && t->Parent() != &canvas) t = t->Parent();
    if (!t) return -1;
    for (int i = 0; i < canvas.ChildCount(); ++i)
        if (canvas.GetChild(i) == t) return i;
    return -1;
}

// Texts behind a panel's full-screen dim are not offered to the player to read: the panel on
// top is. Those are left out.
int TopDimmedPanel(MomentGame& game) {
    const GameObject* canvas = game.engine().Find("Canvas");
    int top = -1;
    for (int i = 0; canvas && i < canvas->transform().ChildCount(); ++i) {
        const Transform* panel = canvas->transform().GetChild(i);
        const Transform* dim = panel->Find("Dim");
        if (dim && dim->gameObject().ActiveInHierarchy()) top = i;
    }
    return top;
}

std::vector<Reading> ReadTexts(MomentGame& game) {
    Engine& engine = game.engine();
    std::vector<UiText*> texts;
    engine.FindObjectsOfType(texts);
    const GameObject* canvas = engine.Find("Canvas");
    const int dimmed = TopDimmedPanel(game);
    std::vector<UiText*> shown;
    for (UiText* t : texts) {
        if (!t->Enabled() || t->Text().empty() || !t->gameObject().GetComponent<RectTransform>()) continue;
        // World-space labels over the course (the pick-ups' "+1") are not screen text.
        const int panel = canvas ? PanelIndex(canvas->transform(), &t->transform()) : -1;
        if (panel < 0 || panel < dimmed) continue;
        shown.push_back(t);
    }
    const std::vector<uint8_t> with = Draw(engine);
    for (UiText* t : shown) t->SetEnabled(false);
    const std::vector<uint8_t> without = Draw(engine);
    for (UiText* t : shown) t->SetEnabled(true);

    std::vector<Reading> out;
    for (UiText* t : shown) {
        const UiRect r = t->gameObject().GetComponent<RectTransform>()->ScreenRect();
        const int x0 = std::max(0, static_cast<int>(r.xMin)), x1 = std::min(kWidth, static_cast<int>(r.xMax));
        const int y0 = std::max(0, static_cast<int>(r.yMin)), y1 = std::min(kHeight, static_cast<int>(r.yMax));
        const Color c = t->GetColor();
        struct Px {
            float distance;
            float ratio;
        };
        std::vector<Px> px;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + static_cast<size_t>(x)) * 4;
                const uint8_t* a = &with[i];
                const uint8_t* b = &without[i];
                const int change = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
                if (change < 24) continue;
                const float d =
                    std::fabs(a[0] / 255.0f - c.r) + std::fabs(a[1] / 255.0f - c.g) + std::fabs(a[2] / 255.0f - c.b);
                px.push_back({d, Contrast(Luminance(a), Luminance(b))});
            }
        if (px.empty()) continue;  // off screen or invisible: not shown to the player
        std::sort(px.begin(), px.end(), [](const Px& a, const Px& b) { return a.distance < b.distance; });
        px.resize(std::max<size_t>(1, px.size() / 3));  // the cores: the third nearest the text's colour
        std::sort(px.begin(), px.end(), [](const Px& a, const Px& b) { return a.ratio < b.ratio; });
        out.push_back(
            {t->gameObject().Name() + " \"" + t->Text() + "\"", px[px.size() / 10].ratio, static_cast<int>(px.size())});
    }
    return out;
}

void ExpectLegible(MomentGame& game, const std::string& moment, size_t atLeast) {
    const std::vector<Reading> readings = ReadTexts(game);
    EXPECT_GE(readings.size(), atLeast) << moment << ": fewer texts shown than expected";
    for (const Reading& r : readings)
        EXPECT_GE(r.ratio, 4.5f) << moment << ": " << r.text << " at " << r.ratio << ":1 (" << r.glyphPixels
                                 << " glyph pixels)";
}

// Levels 1, 11, 21 and 31 play the first layout of each of the four environments.
TEST_F(Moments, ContrastHomeAndRunHudInEveryEnvironment) {
    if (!Context().renderer) GTEST_SKIP() << "no offscreen GL here: " << Context().error;
    for (const int level : {1, 11, 21, 31}) {
        SCOPED_TRACE("level " + std::to_string(level));
        MomentGame game(kWidth, kHeight, {{"GameLevel", level}});
        ASSERT_TRUE(game.Launch());
        ExpectLegible(game, "home", 5);
        game.TapOpenScreen();
        game.ClearCourse();
        game.AddStages(2);
        game.StepSeconds(1.0f);
        ExpectLegible(game, "run", 4);
    }
}

TEST_F(Moments, ContrastResultScreens) {
    if (!Context().renderer) GTEST_SKIP() << "no offscreen GL here: " << Context().error;
    for (const bool success : {true, false}) {
        SCOPED_TRACE(success ? "success" : "failure");
        MomentGame game(kWidth, kHeight);
        ASSERT_TRUE(game.Launch());
        game.TapOpenScreen();
        game.StepSeconds(1.0f);
        LogicNodeMgr::Instance()->SendEvent(GameEvenKey::GameFinish, success);
        game.StepSeconds(4.5f);  // the result 2 s later, the ruler's count done
        ExpectLegible(game, success ? "success result" : "failure result", 2);
    }
}

TEST_F(Moments, ContrastDebugScreen) {
    if (!Context().renderer) GTEST_SKIP() << "no offscreen GL here: " << Context().error;
    if (!UIHomPanel::kShowsDebugButton) GTEST_SKIP() << "this build has no debug button";
    MomentGame game(kWidth, kHeight);
    ASSERT_TRUE(game.Launch());
    game.TapOn("HomePanel/GMBtn");
    game.StepSeconds(0.5f);
    ExpectLegible(game, "debug", 5);
}

TEST_F(Moments, ContrastSettingsScreen) {
    if (!Context().renderer) GTEST_SKIP() << "no offscreen GL here: " << Context().error;
    MomentGame game(kWidth, kHeight);
    ASSERT_TRUE(game.Launch());
    game.TapOn("HomePanel/SettingBtn");
    game.StepSeconds(0.5f);
    ExpectLegible(game, "settings", 4);
}

// The mean colour of a canvas object's rect in a frame.
Color MeanColor(const std::vector<uint8_t>& rgba, const UiRect& r) {
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.yMin)); y < std::min(kHeight, static_cast<int>(r.yMax)); ++y)
        for (int x = std::max(0, static_cast<int>(r.xMin)); x < std::min(kWidth, static_cast<int>(r.xMax)); ++x) {
            const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + static_cast<size_t>(x)) * 4;
            for (int c = 0; c < 3; ++c) sum[c] += rgba[i + static_cast<size_t>(c)] / 255.0;
            ++n;
        }
    if (n == 0) return {};
    return {static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n), static_cast<float>(sum[2] / n), 1};
}

TEST_F(Moments, TogglesShowOnAndOffWithDifferentPictures) {
    if (!Context().renderer) GTEST_SKIP() << "no offscreen GL here: " << Context().error;
    for (const char* row : {"SoundRow", "HapticsRow"}) {
        SCOPED_TRACE(row);
        MomentGame game(kWidth, kHeight);
        ASSERT_TRUE(game.Launch());
        game.TapOn("HomePanel/SettingBtn");
        game.StepSeconds(0.3f);
        const std::string knob = std::string("SettingPanel/Card/") + row + "/Toggle/Knob";
        const std::string toggle = std::string("SettingPanel/Card/") + row + "/Toggle";
        const UiRect track = game.CanvasObject(toggle)->GetComponent<RectTransform>()->ScreenRect();
        const UiRect onKnob = game.CanvasObject(knob)->GetComponent<RectTransform>()->ScreenRect();
        const std::vector<uint8_t> on = Draw(game.engine());
        game.TapOn(toggle);
        game.StepSeconds(0.6f);  // the knob's move, then the setting flips
        const UiRect offKnob = game.CanvasObject(knob)->GetComponent<RectTransform>()->ScreenRect();
        const std::vector<uint8_t> off = Draw(game.engine());
        EXPECT_LT(onKnob.Center().x, offKnob.Center().x) << "on sits left, off right";
        // The two pictures the panel swaps are different shapes in different colours.
        const auto* panel = ComponentCast<UISettingPanel>(UIManager::Instance()->GetUIBase(UIConfig::SettingPanel));
        ASSERT_NE(panel, nullptr);
        const bool sound = std::string(row) == "SoundRow";
        EXPECT_NE((sound ? panel->soundOn : panel->hapticsOn).shape,
                  (sound ? panel->soundOff : panel->hapticsOff).shape);
        EXPECT_NE(panel->knobOnColor, panel->knobOffColor);
        // The knob itself looks different, not only placed elsewhere.
        const Color a = MeanColor(on, onKnob);
        const Color b = MeanColor(off, offKnob);
        EXPECT_GT(std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b), 0.3f)
            << "knob on (" << a.r << "," << a.g << "," << a.b << ") off (" << b.r << "," << b.g << "," << b.b << ")";
        // The uncovered half of the track says the state in words: the knob sits over the word of
        // the other state (the words' contrast is read with the rest of the settings screen).
        const Vec2 onMark = game.CenterOf(toggle + "/OnMark");
        const Vec2 offMark = game.CenterOf(toggle + "/OffMark");
        EXPECT_NEAR(onKnob.Center().x, offMark.x, 2) << "on: the knob over OFF, ON showing";
        EXPECT_NEAR(offKnob.Center().x, onMark.x, 2) << "off: the knob over ON, OFF showing";
        EXPECT_GT(onMark.x, track.xMin);
    }
}

}  // namespace
}  // namespace apogee

// The whole rocket stack stays in the view and clear of the HUD, for 1, 5 and 10 stages, on the
// phone shapes 9:16, 9:19.5 and 3:4, during the run and at the pad.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gameplay/character_control.h"
#include "moments/moment_game.h"
#include "moments_fixture.h"

namespace apogee {
namespace {

struct Shape {
    const char* name;
    int width;
    int height;
};
constexpr Shape kShapes[] = {{"9:16", 720, 1280}, {"9:19.5", 720, 1560}, {"3:4", 960, 1280}};
constexpr int kStages[] = {1, 5, 10};

// Clear by a margin of 12 pixels (1.7% of the narrowest screen's width).
constexpr float kMargin = 12;

bool Overlaps(const UiRect& a, const UiRect& hud) {
    const UiRect b{hud.xMin - kMargin, hud.yMin - kMargin, hud.xMax + kMargin, hud.yMax + kMargin};
    return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

std::string Text(const UiRect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f,%.0f)-(%.0f,%.0f)", r.xMin, r.yMin, r.xMax, r.yMax);
    return buf;
}

// Every shape's view of the same frame: the stack inside the screen and off every HUD rect.
void ExpectFramed(MomentGame& game, const std::string& moment) {
    for (const Shape& shape : kShapes) {
        game.Resize(shape.width, shape.height);
        game.Step();  // the UI laid out for this shape
        const UiRect stack = game.StackScreenRect();
        const std::string where = moment + " on " + shape.name + ", stack " + Text(stack);
        ASSERT_GT(stack.xMax, stack.xMin) << where;
        EXPECT_GE(stack.xMin, 0) << where;
        EXPECT_GE(stack.yMin, 0) << where;
        EXPECT_LE(stack.xMax, shape.width) << where;
        EXPECT_LE(stack.yMax, shape.height) << where;
        for (const MomentGame::HudRect& hud : game.VisibleHud())
            EXPECT_FALSE(Overlaps(stack, hud.rect)) << where << " under the " << hud.name << " " << Text(hud.rect);
    }
}

TEST_F(Moments, StackFramedDuringTheRunAndAtThePad) {
    for (const int k : kStages) {
        SCOPED_TRACE("k = " + std::to_string(k));
        MomentGame game(720, 1280);
        ASSERT_TRUE(game.Launch());
        ExpectFramed(game, "home");
        game.TapOpenScreen();
        game.ClearCourse();
        game.AddStages(k - 1);
        ASSERT_EQ(game.Stages(), k);
        game.StepSeconds(1.0f);
        ExpectFramed(game, "run");
        ASSERT_TRUE(game.RunToPad());
        game.StepSeconds(0.7f);  // the camera's approach to the launch pose
        ExpectFramed(game, "pad");
        // On the stand (and with boosters from 6 stages), then the launch pull.
        game.StepSeconds(k >= 6 ? 2.6f : 1.6f);
        ExpectFramed(game, "launch");
    }
}

}  // namespace
}  // namespace apogee

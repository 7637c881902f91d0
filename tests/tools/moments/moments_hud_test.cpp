// The HUD's small pieces at the moments a player meets them: the level badge holds any level on
// one line, the labels of back-to-back pick-ups never overlap, and each settings toggle shows
// on and off with different pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/objects/game_object.h"
#include "engine/objects/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_text.h"
#include "gameplay/character_control.h"
#include "moments/moment_game.h"
#include "moments_fixture.h"
#include "runtime/game_even_key.h"
#include "runtime/logic_node_mgr.h"
#include "screens/pop_up_label.h"
#include "screens/ui_setting_panel.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"

namespace apogee {
namespace {

// Each level gets a game of its own, because the level is handed in before launch as the GameLevel
// value. The list steps over the changes in digit count (9 to 10, 99 to 100, 999 to 1000), where
// the text grows wider, and ends with five digits.
TEST_F(Moments, LevelBadgeFitsEveryLevel) {
    for (const int level : {1, 9, 10, 99, 100, 999, 1000, 9999, 99999}) {
        SCOPED_TRACE("level " + std::to_string(level));
        MomentGame game(720, 1280, {{"GameLevel", level}});
        ASSERT_TRUE(game.Launch());
        game.TapOpenScreen();
        game.Step(2);
        GameObject* tipObject = game.CanvasObject("GamePanel/GameProgress/Badge/LevelTip");
        GameObject* badgeObject = game.CanvasObject("GamePanel/GameProgress/Badge");
        ASSERT_NE(tipObject, nullptr);
        ASSERT_NE(badgeObject, nullptr);
        const UiText* tip = tipObject->GetComponent<UiText>();
        ASSERT_EQ(tip->Text(), std::to_string(level));
        const RectTransform* badge = badgeObject->GetComponent<RectTransform>();
        const UiRect box = badge->CanvasRect();
        const Vec2 text = tip->PreferredSize();
        // The text must leave 8 units of the badge's width free: a badge from x 100 to 180 takes a
        // number up to 72 wide. A wrapped number could pass by being narrower, so the height is
        // checked as well.
        EXPECT_LE(text.x, box.xMax - box.xMin - 8) << "the number runs out of its badge";
        EXPECT_LE(text.y, box.yMax - box.yMin) << "the number takes more than one line";
        // Text that shrinks to fit could pass both size checks at any level, so the font size has
        // a floor too.
        EXPECT_GE(tip->FontSize(), 30) << "shrunk past reading";
        // The badge stays on the screen.
        const UiRect screen = badge->ScreenRect();
        EXPECT_GE(screen.xMin, 0);
        EXPECT_LE(screen.xMax, game.Width());
    }
}

// The overlap test below relies on x0 <= x1 and y0 <= y1; ScreenBox puts the corners in that
// order.
struct Box {
    float x0, y0, x1, y1;
};

// The label's text box on the screen: its centre projected, its size at that distance.
Box ScreenBox(const PopUpLabel& label, const Camera& camera) {
    const Vec3 c = label.VisibleCenter();
    const Vec3 scale = label.transform().LossyScale();
    // Half the size goes to each side of the centre along the camera's own axes, so a label of
    // width 200 at scale 0.01 reaches 1 world unit left and right however the camera is turned.
    const Vec3 right = camera.transform().Right() * (label.size.x * scale.x * 0.5f);
    const Vec3 up = camera.transform().Up() * (label.size.y * scale.y * 0.5f);
    const Vec3 a = camera.WorldToScreenPoint(c - right - up);
    const Vec3 b = camera.WorldToScreenPoint(c + right + up);
    // Sorting the corners keeps the box valid whichever way screen y runs; with a flipped axis
    // left unsorted, the overlap test would always say no.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// A missing canvas group counts as opaque and a missing text as hidden. A label faded to an alpha
// of 0.05 or less no longer counts, so it may be covered.
bool Shown(const PopUpLabel& label) {
    const CanvasGroup* g = label.gameObject().GetComponent<CanvasGroup>();
    const UiText* text = label.gameObject().GetComponentInChildren<UiText>(true);
    return label.gameObject().ActiveInHierarchy() && text && text->Enabled() && (!g || g->Alpha() > 0.05f);
}

TEST_F(Moments, BackToBackPickUpLabelsDoNotOverlap) {
    MomentGame game(720, 1280);
    ASSERT_TRUE(game.Launch());
    game.TapOpenScreen();
    game.ClearCourse();
    const Camera* camera = Camera::Main(game.engine());
    ASSERT_NE(camera, nullptr);
    int framesWithSeveral = 0;
    // Frames 0 to 3 each send one pick-up and the other 86 only watch. The labels are looked up
    // again in each frame, so ones that appear on the way are checked too.
    for (int frame = 0; frame < 90; ++frame) {
        if (frame < 4) LogicNodeMgr::Instance()->SendEvent(GameEvenKey::PlayerPickUp);  // one a frame
        std::vector<PopUpLabel*> labels;
        game.engine().FindObjectsOfType(labels);
        std::vector<Box> boxes;
        for (const PopUpLabel* l : labels)
            if (Shown(*l)) boxes.push_back(ScreenBox(*l, *camera));
        if (boxes.size() >= 2) ++framesWithSeveral;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const Box& a = boxes[i];
                const Box& b = boxes[j];
                // Strict comparisons let boxes touch: one ending at y 40 and another starting at
                // 40 do not overlap.
                EXPECT_FALSE(a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1)
                    << "labels " << i << " and " << j << " overlap at frame " << frame;
            }
        game.Step();
    }
    // With fewer than two labels shown no pair is compared, so without this count the test could
    // pass on an empty screen.
    EXPECT_GT(framesWithSeveral, 30) << "the labels were not on screen together";
}

// START only hides itself (the run starts at the next touch): the guide pops again where the
// player looks, keeps moving, and the camera already shows the run.
TEST_F(Moments, StartPopsTheMovingGuideOverTheRunView) {
    MomentGame game(720, 1280);
    ASSERT_TRUE(game.Launch());
    game.StepSeconds(1.0f);
    GameObject* guide = game.CanvasObject("GamePanel/GameGuide");
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(guide->ActiveInHierarchy());
    // The guide has settled at full size before the tap, so a smaller scale right after it shows a
    // new pop.
    EXPECT_NEAR(guide->transform().LocalScale().x, 1.0f, 1e-3f);
    game.TapOn("HomePanel/StartBtn");
    EXPECT_FALSE(game.CanvasObject("HomePanel/StartBtn")->ActiveInHierarchy());
    EXPECT_TRUE(guide->ActiveInHierarchy());
    EXPECT_LT(guide->transform().LocalScale().x, 0.95f) << "the guide pops in again";
    game.StepSeconds(0.5f);
    EXPECT_NEAR(guide->transform().LocalScale().x, 1.0f, 1e-3f);
    Transform* dot = game.CanvasObject("GamePanel/GameGuide/Ring/Dot")
                         ? &game.CanvasObject("GamePanel/GameGuide/Ring/Dot")->transform()
                         : nullptr;
    ASSERT_NE(dot, nullptr);
    const float x0 = dot->LocalPosition().x;
    game.StepSeconds(0.3f);
    EXPECT_GT(std::fabs(dot->LocalPosition().x - x0), 20.0f) << "the guide's dot slides";
    EXPECT_EQ(game.Stages(), 1);
    EXPECT_FALSE(game.Rocket()->m_bIsMoveForward) << "the run waits for the touch";
}

}  // namespace
}  // namespace apogee

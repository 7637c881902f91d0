// Touch routing: clicks, canvas groups that let touches through, and the over-UI answer the
// game's touch input reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "harness/harness.h"

namespace apogee {
namespace {

// A 1080x1920 screen (canvas scale 1) with a 400x200 button centred at (540, 400), its label
// on top of it, and nothing else.
struct ButtonScreen {
    explicit ButtonScreen(test::Harness& h) {
        h->input().SetScreenSize(1080, 1920);
        canvas = &h.Create("Canvas");
        canvas->AddComponent<Canvas>();
        buttonObject = &h.Create("Button", &canvas->transform());
        buttonObject->AddComponent<RectTransform>().PinTo({0.5f, 0}, {0, 300}, {400, 200});
        buttonObject->AddComponent<UiImage>();
        button = &buttonObject->AddComponent<UiButton>();
        button->OnClick().Add(Callback<void()>::From([this] { ++clicks; }));
        GameObject& label = h.Create("Label", &buttonObject->transform());
        label.AddComponent<RectTransform>().StretchToParent();
        label.AddComponent<UiText>().SetText("PLAY");
    }
    // A full-screen raycast image in front of everything, under a canvas group.
    CanvasGroup& AddOverlay(test::Harness& h) {
        GameObject& overlay = h.Create("Overlay", &canvas->transform());
        overlay.AddComponent<RectTransform>().StretchToParent();
        overlay.AddComponent<UiImage>().SetColor({0, 0, 0, 0.5f});
        return overlay.AddComponent<CanvasGroup>();
    }
    GameObject* canvas;
    GameObject* buttonObject;
    UiButton* button;
    int clicks = 0;
};

constexpr Vec2 kOnButton{540, 400};
constexpr Vec2 kOnLabelEdge{700, 480};
constexpr Vec2 kOffButton{540, 1200};

// The game's touch input asks, in its frame hook, whether the first finger is over the UI.
class OverUiProbe : public Component {
    APOGEE_COMPONENT(OverUiProbe, Component)
public:
    void Update() override {
        const Input& in = engine().input();
        if (in.TouchCount() > 0) answers.push_back(in.IsPointerOverUI(in.GetTouch(0).fingerId));
    }
    std::vector<bool> answers;
};

TEST(UiTouch, TapOnButtonCallsEachHandlerOnce) {
    test::Harness h;
    ButtonScreen s(h);
    int second = 0;
    s.button->OnClick().Add(Callback<void()>::From([&] { ++second; }));
    h.TouchDown(kOnButton);
    h.Step();
    EXPECT_TRUE(s.button->IsPressed());
    EXPECT_EQ(s.clicks, 0);  // nothing until the finger lifts
    h.TouchUp(kOnButton);
    h.Step();
    EXPECT_EQ(s.clicks, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(s.button->IsPressed());
    h.Step(3);
    EXPECT_EQ(s.clicks, 1);
}

TEST(UiTouch, ClickNeedsPressAndReleaseOnTheSameButton) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;  // down at the first point, moves, up at the last
        int clicks;
    };
    const Case cases[] = {
        {"tap", {kOnButton, kOnButton}, 1},
        {"tap on the label routes to the button", {kOnLabelEdge, kOnLabelEdge}, 1},
        {"drag within the button", {kOnButton, {420, 350}, {650, 450}}, 1},
        {"press slides off and lifts elsewhere", {kOnButton, {540, 700}, kOffButton}, 0},
        {"slides off and back on", {kOnButton, kOffButton, kOnButton}, 1},
        {"down elsewhere, lifted on the button", {kOffButton, kOnButton}, 0},
    };
    for (const Case& c : cases) {
        test::Harness h;
        ButtonScreen s(h);
        h.TouchDown(c.path.front());
        h.Step();
        for (size_t i = 1; i + 1 < c.path.size(); ++i) {
            h.TouchMove(c.path[i]);
            h.Step();
        }
        h.TouchMove(c.path.back());
        h.Step();
        h.TouchUp(c.path.back());
        h.Step();
        EXPECT_EQ(s.clicks, c.clicks) << c.name;
    }
}

TEST(UiTouch, DisabledOrGatedButtonDoesNotClick) {
    for (const bool viaGroup : {false, true}) {
        test::Harness h;
        ButtonScreen s(h);
        if (viaGroup)
            s.canvas->AddComponent<CanvasGroup>().SetInteractable(false);
        else
            s.button->SetInteractable(false);
        h.Tap(kOnButton);
        EXPECT_EQ(s.clicks, 0) << (viaGroup ? "group" : "button");
        EXPECT_FALSE(s.button->IsInteractable());
        // Still UI: the touch does not reach the game.
        EXPECT_TRUE(h->input().IsPointerOverUI(0));
        const Color tint = s.button->TargetGraphic()->Tint();
        EXPECT_FLOAT_EQ(tint.a, s.button->DisabledColor().a);
    }
}

TEST(UiTouch, GroupThatDoesNotBlockLetsTouchesThrough) {
    struct Case {
        bool blocks;
        Vec2 at;
        int clicks;
        bool overUi;
    };
    const Case cases[] = {
        {true, kOnButton, 0, true},  // the overlay takes it
        {true, kOffButton, 0, true},
        {false, kOnButton, 1, true},    // through to the button behind
        {false, kOffButton, 0, false},  // through to the game
    };
    for (const Case& c : cases) {
        test::Harness h;
        ButtonScreen s(h);
        s.AddOverlay(h).SetBlocksInput(c.blocks);
        OverUiProbe& probe = h.Create("Game").AddComponent<OverUiProbe>();
        h.Tap(c.at);
        const std::string name = std::string(c.blocks ? "blocking" : "passing") + " at y=" + std::to_string(c.at.y);
        EXPECT_EQ(s.clicks, c.clicks) << name;
        ASSERT_EQ(probe.answers.size(), 2u) << name;  // the began and the ended frame
        EXPECT_EQ(probe.answers[0], c.overUi) << name;
        EXPECT_EQ(probe.answers[1], c.overUi) << name;
    }
}

TEST(UiTouch, NestedGroupsMustAllBlock) {
    test::Harness h;
    ButtonScreen s(h);
    CanvasGroup& outer = s.AddOverlay(h);
    GameObject& overlay = *h->Find("Overlay");
    // The overlay's own image is switched off; a blocking inner panel covers the button.
    overlay.GetComponent<UiImage>()->SetRaycastTarget(false);
    GameObject& inner = h.Create("Inner", &overlay.transform());
    inner.AddComponent<RectTransform>().StretchToParent();
    inner.AddComponent<UiImage>();
    inner.AddComponent<CanvasGroup>().SetBlocksInput(true);

    outer.SetBlocksInput(false);
    h.Tap(kOnButton);
    EXPECT_EQ(s.clicks, 1);  // the outer group lets its whole subtree be passed through
    outer.SetBlocksInput(true);
    h.Tap(kOnButton);
    EXPECT_EQ(s.clicks, 1);  // both block: the inner panel takes it
}

TEST(UiTouch, OverUiIsTheAnswerForWhereTheFingerWentDown) {
    test::Harness h;
    ButtonScreen s(h);
    OverUiProbe& probe = h.Create("Game").AddComponent<OverUiProbe>();

    // Down on the button, dragged off: stays over UI for the whole touch, from its first frame.
    h.Drag(kOnButton, kOffButton, 3);
    EXPECT_EQ(probe.answers, (std::vector<bool>{true, true, true, true, true}));
    EXPECT_EQ(s.clicks, 0);

    // Down on the game's area, dragged across the button: never over UI, never a click.
    probe.answers.clear();
    h.Drag(kOffButton, kOnButton, 3);
    EXPECT_EQ(probe.answers, (std::vector<bool>{false, false, false, false, false}));
    EXPECT_EQ(s.clicks, 0);

    // Each finger has its own answer; unknown fingers are not over UI.
    h.TouchDown(kOnButton, 0);
    h.TouchDown(kOffButton, 1);
    h.Step();
    EXPECT_TRUE(h->input().IsPointerOverUI(0));
    EXPECT_FALSE(h->input().IsPointerOverUI(1));
    EXPECT_FALSE(h->input().IsPointerOverUI(7));
    // The hit test itself agrees with the query.
    UiSystem& ui = h->Module<UiSystem>();
    EXPECT_EQ(ui.HitTest(kOnButton).selectable, s.button);
    EXPECT_FALSE(ui.HitTest(kOffButton));
}

}  // namespace
}  // namespace apogee

// Screen layout across devices: the canvas scales from its 1080x1920 reference by width/height
// match, anchors follow the screen's shape, and content stays inside the safe area.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "harness/harness.h"

namespace apogee {
namespace {

struct Device {
    const char* name;
    int width, height;
    float match;
    UiRect safe;  // empty: the whole screen
    // Expected pixel rects.
    UiRect background, topBar, bottomButton, panel;
};

// A typical screen: a full-bleed background, a bar along the top, a button above the bottom
// edge and a square panel in the middle.
struct Screen {
    explicit Screen(test::Harness& h) {
        GameObject& root = h.Create("Canvas");
        canvas = &root.AddComponent<Canvas>();
        root.AddComponent<RectTransform>();
        background = &Child(h, root, "Background");
        background->StretchToParent();
        background->SetIgnoreSafeArea(true);
        topBar = &Child(h, root, "TopBar");
        topBar->SetAnchors({0, 1}, {1, 1});
        topBar->SetPivot({0.5f, 1});
        topBar->SetSizeDelta({0, 200});
        bottomButton = &Child(h, root, "Start");
        bottomButton->PinTo({0.5f, 0}, {0, 60}, {400, 150});
        panel = &Child(h, root, "Panel");
        panel->PinTo({0.5f, 0.5f}, {0, 0}, {800, 800});
    }
    static RectTransform& Child(test::Harness& h, GameObject& parent, const char* name) {
        return h.Create(name, &parent.transform()).AddComponent<RectTransform>();
    }
    Canvas* canvas;
    RectTransform *background, *topBar, *bottomButton, *panel;
};

void ExpectRect(const UiRect& actual, const UiRect& expected, const std::string& what) {
    constexpr float kTol = 0.05f;
    EXPECT_NEAR(actual.xMin, expected.xMin, kTol) << what;
    EXPECT_NEAR(actual.yMin, expected.yMin, kTol) << what;
    EXPECT_NEAR(actual.xMax, expected.xMax, kTol) << what;
    EXPECT_NEAR(actual.yMax, expected.yMax, kTol) << what;
}

TEST(UiLayout, ScreenLaysOutOnEachDevice) {
    const Device devices[] = {
        // 19.5:9 phone matched by width: scale 1, the extra height goes between the bars.
        {"tall phone",
         1080,
         2340,
         0.0f,
         {},
         {0, 0, 1080, 2340},
         {0, 2140, 1080, 2340},
         {340, 60, 740, 210},
         {140, 770, 940, 1570}},
        // 4:3 tablet matched by height: scale 2048/1920, the canvas is 1440 wide.
        {"4:3 tablet",
         1536,
         2048,
         1.0f,
         {},
         {0, 0, 1536, 2048},
         {0, 1834.667f, 1536, 2048},
         {554.667f, 64, 981.333f, 224},
         {341.333f, 597.333f, 1194.667f, 1450.667f}},
        // Notched phone: scale 1125/1080; the notch and home bar are kept clear, the background
        // still covers them.
        {"notched phone",
         1125,
         2436,
         0.0f,
         {0, 102, 1125, 2304},
         {0, 0, 1125, 2436},
         {0, 2095.667f, 1125, 2304},
         {354.167f, 164.5f, 770.833f, 320.75f},
         {145.833f, 786.333f, 979.167f, 1619.667f}},
    };
    for (const Device& d : devices) {
        test::Harness h;
        h->input().SetScreenSize(d.width, d.height);
        UiSystem& ui = h->Module<UiSystem>();
        if (!d.safe.IsEmpty()) ui.SetSafeArea(d.safe);
        Screen s(h);
        s.canvas->SetMatchWidthOrHeight(d.match);
        h.Step();  // laid out at the frame start
        const std::string name = d.name;
        ExpectRect(s.background->ScreenRect(), d.background, name + " background");
        ExpectRect(s.topBar->ScreenRect(), d.topBar, name + " top bar");
        ExpectRect(s.bottomButton->ScreenRect(), d.bottomButton, name + " bottom button");
        ExpectRect(s.panel->ScreenRect(), d.panel, name + " panel");
        // Fixed-size content keeps its shape whatever the screen's.
        EXPECT_NEAR(s.panel->ScreenRect().Width(), s.panel->ScreenRect().Height(), 0.01f) << name;
        EXPECT_NEAR(s.canvas->ScaleFactor(), s.panel->ScreenRect().Width() / 800.0f, 1e-4f) << name;
    }
}

TEST(UiLayout, ChildrenFollowParentRectPivotAndScale) {
    test::Harness h;
    h->input().SetScreenSize(1080, 1920);
    GameObject& root = h.Create("Canvas");
    root.AddComponent<Canvas>();
    GameObject& panelObject = h.Create("Panel", &root.transform());
    RectTransform& panel = panelObject.AddComponent<RectTransform>();
    panel.PinTo({0.5f, 0.5f}, {0, 0}, {600, 400});
    GameObject& knobObject = h.Create("Knob", &panelObject.transform());
    RectTransform& knob = knobObject.AddComponent<RectTransform>();
    knob.PinTo({0.5f, 0.5f}, {-53, 0}, {100, 100});
    RectTransform& inset = h.Create("Inset", &panelObject.transform()).AddComponent<RectTransform>();
    inset.StretchToParent(10, 20, 30, 40);

    h.Step();
    ExpectRect(panel.CanvasRect(), {240, 760, 840, 1160}, "panel");
    ExpectRect(knob.CanvasRect(), {540 - 53 - 50, 910, 540 - 53 + 50, 1010}, "knob on");
    ExpectRect(inset.CanvasRect(), {250, 780, 810, 1120}, "inset");

    // Moving the Transform moves the widget (what curve animations do to the toggle knobs).
    knobObject.transform().SetLocalPosition({53, 0, 0});
    // Scaling the parent scales its subtree about the parent's pivot.
    panelObject.transform().SetLocalScale({0.5f, 0.5f, 1});
    h.Step();
    ExpectRect(panel.CanvasRect(), {390, 860, 690, 1060}, "panel at half scale");
    ExpectRect(knob.CanvasRect(), {540 + 26.5f - 25, 935, 540 + 26.5f + 25, 985}, "knob off, half scale");
}

TEST(UiLayout, WorldCanvasIsLaidOutAroundItsOrigin) {
    test::Harness h;
    GameObject& label = h.Create("DestroyCanvas");
    Canvas& canvas = label.AddComponent<Canvas>();
    canvas.SetMode(CanvasMode::World);
    RectTransform& area = label.AddComponent<RectTransform>();
    area.SetSizeDelta({200, 40});
    label.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    label.transform().SetPosition({3, 2, 10});
    RectTransform& bar = h.Create("Bar", &label.transform()).AddComponent<RectTransform>();
    bar.StretchToParent(4, 4, 4, 4);

    const UiDrawList& list = h->Module<UiSystem>().BuildDrawList();
    ExpectRect(area.CanvasRect(), {-100, -20, 100, 20}, "world canvas");
    ExpectRect(bar.CanvasRect(), {-96, -16, 96, 16}, "bar");
    EXPECT_TRUE(bar.ScreenRect().IsEmpty());
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].mode, CanvasMode::World);
    const Vec3 corner = list.batches[0].toWorld.MultiplyPoint3x4({100, 20, 0});
    EXPECT_NEAR(corner.x, 4.0f, 1e-4f);
    EXPECT_NEAR(corner.y, 2.2f, 1e-4f);
    EXPECT_NEAR(corner.z, 10.0f, 1e-4f);
}

}  // namespace
}  // namespace apogee

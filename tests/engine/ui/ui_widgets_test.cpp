// Widget state: canvas-group alpha, slider values and drags, image fill amounts, as the
// renderer's draw list reports them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_system.h"
#include "harness/harness.h"

namespace apogee {
namespace {

// The NaN rows below expect 0 and not the input, since NaN compares unequal even to itself.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A 1080x1920 screen with an empty canvas. The canvas object is made through the harness, so each
// test declares its harness first and the stage after it.
struct Stage {
    explicit Stage(test::Harness& h) {
        h->input().SetScreenSize(1080, 1920);
        canvas = &h.Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // Anchors the object to its parent's corner and moves the pivot to its middle, so `center` is
    // the distance from that corner to the object's centre. With center 540 and width 1000 on the
    // canvas it spans x 40..1040. A null parent means the canvas itself.
    GameObject& Add(test::Harness& h, const char* name, GameObject* parent, Vec2 center, Vec2 size) {
        GameObject& go = h.Create(name, &(parent ? parent : canvas)->transform());
        go.AddComponent<RectTransform>().PinTo({0, 0}, {0, 0}, size);
        go.GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
        go.GetComponent<RectTransform>()->SetAnchoredPosition(center);
        return go;
    }
    GameObject* canvas;
};

// Null means the object put nothing in the draw list, which some tests expect. The result points
// into the list's own items, so it is good only as long as they are.
const UiDrawItem* ItemOf(const UiDrawList& list, const GameObject& go) {
    for (const UiDrawItem& item : list.items)
        if (item.object == go.Id()) return &item;
    return nullptr;
}

// The drawn alpha is outer x inner x the image's own colour alpha, so 0.5 x 0.4 x 0.5 gives 0.1.
// Switching the inner group off takes its factor out, which leaves 0.5 x 1.
TEST(UiWidgets, NestedCanvasGroupsMultiplyAlpha) {
    struct Case {
        float outer, inner, color;
        bool innerEnabled;
        float drawn;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, true, 1.0f}, {0.5f, 1.0f, 1.0f, true, 0.5f},  {0.5f, 0.4f, 1.0f, true, 0.2f},
        {0.5f, 0.4f, 0.5f, true, 0.1f}, {0.5f, 0.4f, 1.0f, false, 0.5f},  // a disabled group has no effect
        {1.0f, 1.5f, 1.0f, true, 1.0f},                                   // alpha is kept within 0..1
    };
    for (const Case& c : cases) {
        test::Harness h;
        Stage s(h);
        GameObject& panel = s.Add(h, "Panel", nullptr, {540, 960}, {800, 800});
        panel.AddComponent<CanvasGroup>().SetAlpha(c.outer);
        GameObject& bar = s.Add(h, "Bar", &panel, {0, 0}, {200, 50});  // relative to the panel's corner
        CanvasGroup& inner = bar.AddComponent<CanvasGroup>();
        inner.SetAlpha(c.inner);
        inner.SetEnabled(c.innerEnabled);
        bar.AddComponent<UiImage>().SetColor({1, 0.5f, 0.25f, c.color});
        const UiDrawItem* item = ItemOf(h->Module<UiSystem>().BuildDrawList(), bar);
        const std::string name =
            std::to_string(c.outer) + " x " + std::to_string(c.inner) + " x " + std::to_string(c.color);
        // Fatal on purpose: the checks after it read through the pointer. It ends the whole test,
        // so later cases do not run.
        ASSERT_NE(item, nullptr) << name;
        // A tolerance is needed because 0.4 and 0.2 have no exact float form and the product may
        // round differently.
        EXPECT_NEAR(item->color.a, c.drawn, 1e-6f) << name;
        EXPECT_FLOAT_EQ(item->color.g, 0.5f) << name;  // alpha only: the colour itself is kept
    }
}

// Drawing and touch are decided apart: alpha 0 leaves the panel out of the draw list altogether,
// yet a hit test at its centre still finds it.
TEST(UiWidgets, FullyTransparentGroupDrawsNothingButStillBlocks) {
    test::Harness h;
    Stage s(h);
    GameObject& panel = s.Add(h, "Panel", nullptr, {540, 960}, {800, 800});
    panel.AddComponent<UiImage>();
    panel.AddComponent<CanvasGroup>().SetAlpha(0);
    EXPECT_EQ(ItemOf(h->Module<UiSystem>().BuildDrawList(), panel), nullptr);
    EXPECT_TRUE(h->Module<UiSystem>().HitTest({540, 960}));
}

// A slider track 1000 wide at x 40..1040, y 960, with a fill and a handle.
struct SliderRig {
    // The track is 1000 wide from x 40, so value v belongs at x = 40 + 1000 * v, the sum the tests
    // below use. The handler keeps `this`, so a rig must stay where it was built.
    explicit SliderRig(test::Harness& h) : stage(h) {
        GameObject& root = stage.Add(h, "LvSlider", nullptr, {540, 960}, {1000, 60});
        root.AddComponent<UiImage>();
        slider = &root.AddComponent<UiSlider>();
        // Both areas stretch over the whole track, so the fill and the handle are placed against
        // its full 1000 width.
        GameObject& fillArea = h.Create("FillArea", &root.transform());
        fillArea.AddComponent<RectTransform>().StretchToParent();
        GameObject& fill = h.Create("Fill", &fillArea.transform());
        fill.AddComponent<RectTransform>().StretchToParent();
        fill.AddComponent<UiImage>().SetRaycastTarget(false);
        GameObject& handleArea = h.Create("HandleArea", &root.transform());
        handleArea.AddComponent<RectTransform>().StretchToParent();
        GameObject& handle = h.Create("Handle", &handleArea.transform());
        handle.AddComponent<RectTransform>().SetSizeDelta({60, 0});
        handle.AddComponent<UiImage>().SetSprite(UiSprite::Circle());
        slider->SetFillRect(fill.GetComponent<RectTransform>());
        slider->SetHandleRect(handle.GetComponent<RectTransform>());
        // Subscribed last, so `raised` holds nothing from the setup above.
        slider->OnValueChanged().Add(Callback<void(float)>::From([this](float v) { raised.push_back(v); }));
    }
    Stage stage;
    UiSlider* slider;
    std::vector<float> raised;
};

// One slider goes through all the steps, so each row starts from the value the row before left,
// and the rows cannot be reordered on their own. The NaN row raises nothing because the slider
// already stands at 0.
TEST(UiWidgets, SliderRaisesHandlersOnlyOnChangeAndClamps) {
    test::Harness h;
    SliderRig rig(h);
    struct Step {
        float set;
        float value;
        std::vector<float> raised;  // handler calls so far
    };
    const Step steps[] = {
        {0.5f, 0.5f, {0.5f}},
        {0.5f, 0.5f, {0.5f}},        // same value: no call
        {1.7f, 1.0f, {0.5f, 1.0f}},  // clamped
        {3.0f, 1.0f, {0.5f, 1.0f}},  // clamps to the value it has: no call
        {-2.0f, 0.0f, {0.5f, 1.0f, 0.0f}},
        {kNaN, 0.0f, {0.5f, 1.0f, 0.0f}},  // NaN reads as 0
        {0.25f, 0.25f, {0.5f, 1.0f, 0.0f, 0.25f}},
    };
    for (const Step& s : steps) {
        rig.slider->SetValue(s.set);
        EXPECT_FLOAT_EQ(rig.slider->Value(), s.value) << "set " << s.set;
        EXPECT_EQ(rig.raised, s.raised) << "set " << s.set;
    }
    // Moves from 0.25 to 0.75 silently: the count stays at the four calls the steps made.
    rig.slider->SetValueWithoutNotify(0.75f);
    EXPECT_FLOAT_EQ(rig.slider->Value(), 0.75f);
    EXPECT_EQ(rig.raised.size(), 4u);

    // The fill and the handle show the value.
    h.Step();
    EXPECT_NEAR(rig.slider->FillRect()->ScreenRect().xMax, 40 + 750, 1e-3f);
    EXPECT_NEAR(rig.slider->HandleRect()->ScreenRect().Center().x, 40 + 750, 1e-3f);
}

// The value follows the finger's x along the track: (290 - 40) / 1000 = 0.25 and (540 - 40) / 1000
// = 0.5, while x 1500 would give 1.46 and is held at 1.
TEST(UiWidgets, SliderFollowsADraggedFinger) {
    test::Harness h;
    SliderRig rig(h);
    h.Step();                 // laid out
    h.TouchDown({290, 960});  // a quarter along the track
    h.Step();
    // Pressing alone already sets the value, before any move.
    EXPECT_FLOAT_EQ(rig.slider->Value(), 0.25f);
    h.TouchMove({540, 990});  // off the track vertically still drags
    h.Step();
    EXPECT_FLOAT_EQ(rig.slider->Value(), 0.5f);
    h.Step();                  // the finger rests: no change, no call
    h.TouchMove({1500, 960});  // past the end
    h.Step();
    EXPECT_FLOAT_EQ(rig.slider->Value(), 1.0f);
    h.TouchUp({1500, 960});
    h.Step();
    // Three calls for five frames of touch: the resting frame and the release change no value.
    // Comparing floats exactly works here because 0.25, 0.5 and 1 are exact.
    EXPECT_EQ(rig.raised, (std::vector<float>{0.25f, 0.5f, 1.0f}));
    // The handle sits where the finger left it.
    h.Step();
    // 1040 is the track's right end, 40 + 1000, and not the finger's 1500.
    EXPECT_NEAR(rig.slider->HandleRect()->ScreenRect().Center().x, 1040, 1e-3f);
}

// The image is 800 wide around x 540, so its left edge is at 140. An amount of 0.25 clips it to
// 200 wide, x 140..340, while the rect stays 800.
TEST(UiWidgets, FillAmountClampsAndShapesTheDrawnPart) {
    struct Case {
        float set;
        float amount;
    };
    const Case cases[] = {{-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {1.3f, 1}, {kNaN, 0}};
    for (const Case& c : cases) {
        test::Harness h;
        Stage s(h);
        GameObject& progress = s.Add(h, "ProgressImg", nullptr, {540, 960}, {800, 40});
        UiImage& img = progress.AddComponent<UiImage>();
        img.SetFillMethod(FillMethod::Horizontal);
        img.SetFillAmount(c.set);
        EXPECT_FLOAT_EQ(img.FillAmount(), c.amount) << "set " << c.set;
        const UiDrawItem* item = ItemOf(h->Module<UiSystem>().BuildDrawList(), progress);
        // Covers -0.5, 0 and NaN, which all end as amount 0. There is no item to look at then, so
        // the case stops here.
        if (c.amount == 0) {
            EXPECT_EQ(item, nullptr) << "an empty fill draws nothing";
            continue;
        }
        ASSERT_NE(item, nullptr);
        EXPECT_FLOAT_EQ(item->fillAmount, c.amount);
        EXPECT_FLOAT_EQ(item->rect.Width(), 800);  // the sprite keeps its full rect...
        EXPECT_NEAR(item->clip.xMin, 140, 1e-3f);  // ...and is cut from the left edge
        EXPECT_NEAR(item->clip.Width(), 800 * c.amount, 1e-3f);
    }
}

}  // namespace
}  // namespace apogee

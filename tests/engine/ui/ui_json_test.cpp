// A UI screen described in scene JSON: the widgets and their fields load through the
// component registry, and the screen lays out and takes touches like one built in code.
#include <gtest/gtest.h>

#include <string>

#include "engine/scenes/scene_loader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_register.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "harness/harness.h"

namespace apogee {
namespace {

// A debug panel: a dimmed backdrop, a "Go Level" button with its label, and a level slider.
constexpr const char* kGmPanel = R"({
  "objects": [{
    "name": "Canvas",
    "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "match": 0, "sortingOrder": 2}],
    "children": [{
      "name": "GMPanel",
      "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "CanvasGroup", "alpha": 0.8, "blocksInput": true},
        {"type": "UiImage", "color": [0, 0, 0, 0.6], "sprite": {"shape": "RoundedRect", "cornerRadius": 24}}
      ],
      "children": [
        {
          "name": "StipBtn",
          "id": "stip",
          "transform": {"position": [0, 200, 0]},
          "components": [
            {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
             "sizeDelta": [500, 160]},
            {"type": "UiImage", "color": "#3FA9F5", "sprite": {"shape": "Icon", "icon": "play"}},
            {"type": "UiButton", "pressedColor": [0.5, 0.5, 0.5, 1]}
          ],
          "children": [{
            "name": "StipBtnText",
            "components": [
              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
              {"type": "UiText", "text": "Go Level 3", "fontSize": 56, "align": "Center", "effect": "Outline",
               "effectColor": "#000000", "raycastTarget": false}
            ]
          }]
        },
        {
          "name": "LvSlider",
          "transform": {"position": [0, 800, 0]},
          "components": [
            {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "sizeDelta": [800, 60]},
            {"type": "UiImage", "sprite": {"shape": "RoundedRect", "cornerRadius": 30}},
            {"type": "UiSlider", "value": 0.25, "fillRect": "#fill", "handleRect": "#handle"}
          ],
          "children": [
            {"name": "Fill", "id": "fill", "components": [
              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
              {"type": "UiImage", "fillMethod": "Horizontal", "fillAmount": 1.5}
            ]},
            {"name": "Handle", "id": "handle", "components": [
              {"type": "RectTransform", "sizeDelta": [60, 0]},
              {"type": "UiImage", "sprite": {"shape": "Circle"}}
            ]}
          ]
        }
      ]
    }]
  }]
})";

// Loads the panel, steps one frame so that it is laid out, then checks the fields, the screen
// rects and finally the response to taps. The later parts rely on the earlier ones, as the tap
// points come from the rects checked before them.
TEST(UiJson, ScreenLoadsAndLaysOut) {
    // The loader finds component types by name, so they have to be registered before the JSON is
    // read.
    RegisterUiComponents();
    test::Harness h;
    // Same size as the file's reference resolution, so the canvas scale is 1 and the file's
    // numbers can be compared with pixels directly.
    h->input().SetScreenSize(1080, 1920);
    // The streamed message is evaluated only on failure, so the log may be empty after a
    // successful load.
    ASSERT_TRUE(SceneLoader::LoadSceneText(h.engine(), "GMPanel.json", kGmPanel)) << h.Log().back().text;
    h.Step();

    GameObject* panel = h->Find("GMPanel");
    GameObject* stip = h->Find("StipBtn");
    GameObject* slider = h->Find("LvSlider");
    // ASSERT leaves the test here if a name was not found, before the pointers are used.
    ASSERT_TRUE(panel && stip && slider);
    EXPECT_EQ(h->Find("Canvas")->GetComponent<Canvas>()->SortingOrder(), 2);
    EXPECT_FLOAT_EQ(panel->GetComponent<CanvasGroup>()->Alpha(), 0.8f);
    EXPECT_EQ(panel->GetComponent<UiImage>()->Sprite(), UiSprite::RoundedRect(24));
    EXPECT_EQ(stip->GetComponent<UiImage>()->Sprite().icon, UiIcon::Play);
    const UiText* label = h->Find("StipBtnText")->GetComponent<UiText>();
    EXPECT_EQ(label->Text(), "Go Level 3");
    EXPECT_EQ(label->Align(), TextAlign::Center);
    EXPECT_EQ(label->Effect(), TextEffect::Outline);
    EXPECT_FALSE(label->RaycastTarget());
    EXPECT_FLOAT_EQ(h->Find("Fill")->GetComponent<UiImage>()->FillAmount(), 1.0f);  // clamped on load

    // Laid out from the file's rects.
    const UiRect panelRect = panel->GetComponent<RectTransform>()->ScreenRect();
    // Anchors from 0 to 1 with a zero sizeDelta make the panel as large as the canvas.
    EXPECT_EQ(panelRect, (UiRect{0, 0, 1080, 1920}));
    const UiRect stipRect = stip->GetComponent<RectTransform>()->ScreenRect();
    // The anchor is the middle of the bottom edge, x = 540. A width of 500 around pivot 0.5 gives
    // 290 to 790, and pivot y 0 puts the lower edge at 200 and the upper at 360.
    EXPECT_EQ(stipRect, (UiRect{290, 200, 790, 360}));
    UiSlider* lv = slider->GetComponent<UiSlider>();
    EXPECT_FLOAT_EQ(lv->Value(), 0.25f);
    // "#handle" refers to the object's id, while Find looks it up by its name, "Handle"; both must
    // lead to the same component.
    ASSERT_EQ(lv->HandleRect(), h->Find("Handle")->GetComponent<RectTransform>());
    // The slider is 800 wide and centred on 540, so it starts at 140. Value 0.25 puts the handle's
    // centre 200 further on, at 340, which is also where the fill ends.
    EXPECT_NEAR(lv->HandleRect()->ScreenRect().Center().x, 140 + 200, 1e-3f);
    EXPECT_NEAR(lv->FillRect()->ScreenRect().xMax, 140 + 200, 1e-3f);

    // Handlers come from code; the loaded button and slider take touches.
    int clicks = 0;
    stip->GetComponent<UiButton>()->OnClick().Add(Callback<void()>::From([&] { ++clicks; }));
    // The centre of the button's rect, 290 to 790 by 200 to 360. The label stretches over this
    // point too, but is not a raycast target.
    h.Tap({540, 280});
    EXPECT_EQ(clicks, 1);
    // A tap sets the value from its x position: (740 - 140) / 800 = 0.75.
    h.Tap({740, 830});
    EXPECT_FLOAT_EQ(lv->Value(), 0.75f);
}

// One wrong value deep in the tree has to reject the whole scene, and the log must give both the
// value and the path of the object that holds it.
TEST(UiJson, BadUiFieldIsReportedAndNothingLoads) {
    RegisterUiComponents();
    test::Harness h;
    const std::string text = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [{"name": "Gear", "components": [{"type": "UiImage", "sprite": {"shape": "Icon", "icon": "cog"}}]}]}]})";
    EXPECT_FALSE(SceneLoader::LoadSceneText(h.engine(), "Bad.json", text));
    EXPECT_TRUE(h.HasLineContaining("unknown icon \"cog\""));
    EXPECT_TRUE(h.HasLineContaining("Canvas/Gear"));
    // The Canvas is valid and comes before its faulty child, so finding it here would mean that
    // half a scene was left behind.
    EXPECT_EQ(h->Find("Canvas"), nullptr);
}

}  // namespace
}  // namespace apogee

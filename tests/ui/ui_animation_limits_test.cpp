/*
 * Checks that the number of segments in an eased curve stays within limits on both ways in. Scene
 * text goes through the loader, which refuses a count above 10000 and lets a small one through to
 * be raised to 2; a count set from code is clamped when UpdateEaseCurve builds the curve. A curve
 * has one key more than its segments, so 10000 gives 10001 keys.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/scenes/scene_loader.h"
#include "harness/harness.h"
#include "ui/ui_animation.h"
#include "ui/ui_register.h"

namespace apogee {
namespace {

// The count is pasted in as bare JSON text, so it must be a valid number.
std::string Knob(const std::string& keyCount) {
    return R"({"objects": [{"name": "Knob", "components": [{"type": "UIAnimation", "useEase": true, "keyCount": )" +
           keyCount + "}]}]}";
}

TEST(UIAnimationLimits, KeyCountIsCheckedAtLoad) {
    struct Case {
        const char* keyCount;
        int keys;           // keys of the built curve; 0: the file is refused
        const char* error;  // the one error line then
    };
    const Case cases[] = {
        {"2147483647", 0,
         R"(SceneLoader::LoadScene-> knob.json: object "Knob", field "UIAnimation.keyCount": 2147483647 is out of )"
         R"(range (at most 10000))"},
        {"10001", 0,
         R"(SceneLoader::LoadScene-> knob.json: object "Knob", field "UIAnimation.keyCount": 10001 is out of )"
         R"(range (at most 10000))"},
        {"10000", 10001, ""},
        {"1", 3, ""},   // raised to 2 segments
        {"-5", 3, ""},  // likewise
    };
    // The loader has to know the UIAnimation type before it can build the component from the text.
    RegisterUiFrameworkComponents();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyCount);
        test::Harness h;
        const bool loaded = SceneLoader::LoadSceneText(h.engine(), "knob.json", Knob(c.keyCount));
        // A refused file leaves one error line and no Knob object behind.
        if (c.keys == 0) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(h.LinesAt(LogLevel::Error), (std::vector<std::string>{c.error}));
            EXPECT_EQ(h->Find("Knob"), nullptr);
            continue;
        }
        ASSERT_TRUE(loaded);
        EXPECT_EQ(h->Find("Knob")->GetComponent<UIAnimation>()->animationCurveShow.Length(), c.keys);
    }
}

TEST(UIAnimationLimits, AKeyCountSetFromCodeBuildsAtMostTheLargestCurve) {
    test::Harness h;
    GameObject& go = h.Create("Knob");
    go.SetActive(false);
    UIAnimation& a = go.AddComponent<UIAnimation>();
    a.useEase = true;
    a.keyCount = INT_MAX;  // the loop over keyCount + 1 keys never ended
    a.UpdateEaseCurve();
    EXPECT_EQ(a.keyCount, UIAnimation::kMaxKeyCount);
    EXPECT_EQ(a.animationCurveShow.Length(), UIAnimation::kMaxKeyCount + 1);
}

}  // namespace
}  // namespace apogee

// VibrationController: prepares the haptics engine when created, releases it when destroyed,
// and taps only while `vibrate` is set.
#include "game/vibration_controller.h"

#include <gtest/gtest.h>

#include "harness/harness.h"

namespace apogee {
namespace {

TEST(VibrationController, PreparesAtCreationTapsOnlyWhileVibrateIsSetReleasesWhenDestroyed) {
    test::Harness h;
    auto& haptics = static_cast<CountingHaptics&>(h->haptics());
    VibrationController& first = h.Create("Haptics").AddComponent<VibrationController>();
    EXPECT_EQ(haptics.prepared, 1);
    EXPECT_EQ(VibrationController::instance.Get(), &first);

    first.Impact();
    EXPECT_EQ(haptics.lightImpacts, 0);
    first.vibrate = true;
    first.Impact();
    first.Impact();
    EXPECT_EQ(haptics.lightImpacts, 2);

    // The last one created is the instance.
    VibrationController& second = h.Create("Haptics2").AddComponent<VibrationController>();
    EXPECT_EQ(VibrationController::instance.Get(), &second);

    h->Destroy(second.gameObject());
    h.Step();
    EXPECT_EQ(haptics.released, 1);
    EXPECT_FALSE(VibrationController::instance);  // a destroyed controller reads absent
    first.Impact();
    EXPECT_EQ(haptics.lightImpacts, 3);
}

}  // namespace
}  // namespace apogee

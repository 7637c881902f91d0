/*
 * Checks that InstantiateInactive puts a copy of a template into the scene switched off: awake
 * runs at once, while enable, start and update wait until the copy is activated.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fixtures/test_components.h"
#include "engine/scenes/instantiate.h"
#include "harness/harness.h"

namespace apogee {
namespace {

using test::HookLog;
using Journal = std::vector<std::string>;

TEST(InstantiateInactive, TheCopyIsCreatedButEnablesNothingUntilShown) {
    test::RegisterTestComponents();
    HookLog::Journal().clear();
    test::Harness h;
    GameObject& parent = h.Create("Canvas");
    GameObject& prefab = h->CreateTemplate("Panel");
    prefab.AddComponent<HookLog>();
    GameObject& child = h->CreateTemplate("Knob", &prefab.transform());
    child.AddComponent<HookLog>();

    GameObject* copy = InstantiateInactive(prefab, &parent.transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->InScene());
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->transform().Parent(), &parent.transform());
    EXPECT_TRUE(copy->transform().GetChild(0)->gameObject().ActiveSelf());  // only the root is off
    // Hooks run parent first, then child, and awake runs although the root is off.
    EXPECT_EQ(HookLog::Journal(), (Journal{"Panel.awake", "Knob.awake"}));
    EXPECT_TRUE(prefab.ActiveSelf());  // the template itself is untouched
    // Several frames pass to show that start and update don't creep in while the copy is hidden.
    h.Step(3);
    EXPECT_EQ(HookLog::Journal(), (Journal{"Panel.awake", "Knob.awake"}));

    HookLog::Journal().clear();
    copy->SetActive(true);
    h.Step();
    // Each phase finishes for both objects before the next begins: both enables, then both starts,
    // then both updates.
    EXPECT_EQ(HookLog::Journal(),
              (Journal{"Panel.enable", "Knob.enable", "Panel.start", "Knob.start", "Panel.update", "Knob.update"}));
}

}  // namespace
}  // namespace apogee

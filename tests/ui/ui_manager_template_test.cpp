/*
 * Checks that a panel the manager copies from a stored template stays asleep until it is shown.
 * GetUIBase copies the template stored under /UI/ plus the asked name and hands it back inactive;
 * ShowUI then activates it, which runs OnEnable and starts the animation. A shared journal records
 * the hooks, and the position shows whether the animation wrote anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scenes/component_registry.h"
#include "engine/scenes/resources.h"
#include "harness/harness.h"
#include "ui/ui_animation.h"
#include "ui/ui_manager.h"
#include "ui/ui_panel_base.h"

namespace apogee {
namespace {

using Journal = std::vector<std::string>;

// The manager makes the copy itself, so the test cannot hand it a journal; the hooks write to this
// shared one, which the test clears first.
Journal& Hooks() {
    static Journal journal;
    return journal;
}

class TemplatePanel : public UIPanelBase {
    APOGEE_COMPONENT(TemplatePanel, UIPanelBase)
public:
    std::string GetName() const override { return "SettingPanel"; }
    void OnEnable() override { Hooks().push_back("enable"); }
    void OnDisable() override { Hooks().push_back("disable"); }
};

TEST(UIManagerTemplate, ACopyFromTheUiFolderRunsNoEnabledHookUntilShown) {
    test::Harness h;
    ComponentRegistry::Register<TemplatePanel>();
    ComponentRegistry::Register<UIAnimation>();
    Hooks().clear();
    h.Create("Canvas");
    UIManager* ui = UIManager::Instance();
    ui->InitUIMessage();
    // The template's knob animation plays by itself whenever it is enabled.
    GameObject& prefab = h->CreateTemplate("SettingPanel");
    prefab.AddComponent<TemplatePanel>();
    // This is neither the animation's start nor its target, so an early play would show as a move.
    prefab.transform().SetLocalPosition({5, 5, 0});
    UIAnimation& anim = prefab.AddComponent<UIAnimation>();
    anim.autoPlay = true;
    anim.useEase = true;
    anim.ease = EaseType::linear;
    anim.startVector3 = {0, -300, 0};
    anim.targetVector3 = {0, 0, 0};
    h->resources().Add("/UI/Setting", prefab);

    UIBase* panel = ui->GetUIBase("Setting");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->gameObject().ActiveSelf());
    EXPECT_TRUE(Hooks().empty());
    h.Step(5);
    // Nothing moved: the animation never started.
    EXPECT_EQ(panel->transform().LocalPosition(), (Vec3{5, 5, 0}));
    EXPECT_EQ(h->scheduler().RunningCount(), 0u);

    ui->ShowUI("Setting");
    EXPECT_EQ(Hooks(), (Journal{"enable"}));
    EXPECT_EQ(panel->transform().LocalPosition(), (Vec3{0, -300, 0}));  // the play starts from its start value
    h.Step(30);
    EXPECT_GT(panel->transform().LocalPosition().y, -300.0f);
    EXPECT_TRUE(h.Log().empty());
}

}  // namespace
}  // namespace apogee

/*
 * Exercises UIManager's registry, its show, hide and exit calls and its panel stack, then the
 * UIArgs and UIType value types. Probes registered with the manager write the calls they receive
 * to one journal, so a test compares both which hooks ran and in what order. A closed element is
 * entered when shown, and what hiding does depends on its show type. Stacked elements also pause
 * the one they cover and resume it when they leave the top.
 */
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scenes/component_registry.h"
#include "engine/scenes/resources.h"
#include "harness/harness.h"
#include "ui/ui_panel_base.h"

namespace apogee {
namespace {

using Journal = std::vector<std::string>;

// An element whose name, show type and stacking are set per test; it journals every call.
class Probe : public UIBase {
    APOGEE_COMPONENT(Probe, UIBase)
public:
    // The journal is not owned and must outlive the probe.
    Probe(Journal* j, std::string name, UIShowType type, bool stacked)
        : m_j(j), m_name(std::move(name)), m_type(type), m_stacked(stacked) {}
    std::string GetName() const override { return m_name; }
    UIShowType GetShowType() const override { return m_type; }
    bool IsIntoStack() const override { return m_stacked; }
    void OnEnter(const UIArgs& args) override { Note("enter", args); }
    void OnPause() override { Note("pause"); }
    void OnResume() override { Note("resume"); }
    void OnExit() override { Note("exit"); }
    void OnUpdate(const UIArgs& args) override { Note("update", args); }

private:
    // Writes lines such as Home.pause, or Normal.enter(1) when the first argument is an int. The
    // kind is checked before the read because a read of the wrong kind logs an error.
    void Note(const char* what, const UIArgs& args = {}) {
        std::string line = m_name + "." + what;
        if (!args.IsAbsent() && args.Count() > 0 && args.Has(0, UIArg::Kind::Int))
            line += "(" + std::to_string(args.GetInt(0)) + ")";
        m_j->push_back(line);
    }
    Journal* m_j;
    std::string m_name;
    UIShowType m_type;
    bool m_stacked;
};

// Adds no hooks of its own, so the test sees what UIPanelBase itself does to activity and input.
class Panel : public UIPanelBase {
    APOGEE_COMPONENT(Panel, UIPanelBase)
public:
    std::string GetName() const override { return "HomePanel"; }
};

class UIManagerTest : public testing::Test {
protected:
    Probe& Add(const std::string& name, UIShowType type, bool stacked) {
        Probe& p = h.Create(name).AddComponent<Probe>(&j, name, type, stacked);
        ui->AddUIBase(&p);
        return p;
    }
    // Members are destroyed in reverse order, so the journal outlives the harness whose probes
    // point to it. The manager is fetched once the harness is up.
    Journal j;
    test::Harness h;
    UIManager* ui = UIManager::Instance();
};

// The types differ in what hiding means. Normal pauses, so the next show resumes and updates it.
// Fixed ignores the hide, so the show with 3 finds it still shown and does nothing. PopUp exits on
// hide, so the next show enters it again.
TEST_F(UIManagerTest, StatusTableForEachShowType) {
    Add("Normal", UIShowType::Normal, false);
    Add("Fixed", UIShowType::Fixed, false);
    Add("Pop", UIShowType::PopUp, false);
    for (const char* name : {"Normal", "Fixed", "Pop"}) {
        ui->ShowUI(name, UIArgs::Of({1}));
        ui->ShowUI(name, UIArgs::Of({2}));  // already shown: nothing, not even an update
        ui->HideUI(name);
        ui->HideUI(name);  // not shown: nothing
        ui->ShowUI(name, UIArgs::Of({3}));
        ui->ExitUI(name);
        ui->ExitUI(name);
        ui->ShowUI(name, UIArgs::Of({4}));  // closed elements are entered again
    }
    EXPECT_EQ(j, (Journal{"Normal.enter(1)", "Normal.pause", "Normal.resume", "Normal.update(3)", "Normal.exit",
                          "Normal.enter(4)",                                 //
                          "Fixed.enter(1)", "Fixed.exit", "Fixed.enter(4)",  //
                          "Pop.enter(1)", "Pop.exit", "Pop.enter(3)", "Pop.exit", "Pop.enter(4)"}));
    EXPECT_EQ(ui->GetUIBase("Fixed")->CurrentStatus(), UIStatus::Show);
}

// Hidden is not the same as closed: ExitUI runs no hook on a hidden element and its status stays
// Hide.
TEST_F(UIManagerTest, ExitOfAHiddenElementLeavesItHidden) {
    Probe& p = Add("P", UIShowType::Normal, true);
    ui->ShowUI("P");
    ui->HideUI("P");
    j.clear();
    ui->ExitUI("P");
    EXPECT_TRUE(j.empty());
    EXPECT_EQ(p.CurrentStatus(), UIStatus::Hide);
}

TEST_F(UIManagerTest, StackPausesAndResumesThePanelBelow) {
    Add("Home", UIShowType::Normal, true);
    Add("Settings", UIShowType::Normal, true);
    ui->ShowUI("Home");  // first push pauses nothing
    ui->ShowUI("Settings");
    ui->HideUI("Settings");  // resumes Home first, then pauses Settings
    EXPECT_EQ(j, (Journal{"Home.enter", "Home.pause", "Settings.enter", "Home.resume", "Settings.pause"}));
    j.clear();
    // Home is alone in the stack here, since hiding Settings from the top popped it.
    ui->ExitUI("Home");  // popping the last panel resumes nothing
    EXPECT_EQ(j, (Journal{"Home.exit"}));
    EXPECT_TRUE(ui->Stack().empty());
    ui->PopStack(nullptr);  // pop on an empty stack: nothing
}

// HideUI pops a panel only from the top. Home lies under Top, so it is paused and keeps its place;
// showing it again makes the stack Home, Top, Home. The same panel can therefore be in the stack
// more than once.
TEST_F(UIManagerTest, HidingAStackedPanelBelowTheTopLeavesItStacked) {
    Probe& home = Add("Home", UIShowType::Normal, true);
    Add("Top", UIShowType::Normal, true);
    ui->ShowUI("Home");
    ui->ShowUI("Top");
    j.clear();
    ui->HideUI("Home");
    EXPECT_EQ(j, (Journal{"Home.pause"}));  // paused, nothing resumed
    EXPECT_EQ(home.CurrentStatus(), UIStatus::Hide);
    ASSERT_EQ(ui->Stack().size(), 2u);
    // Shown again while below the top: pushed a second time.
    j.clear();
    ui->ShowUI("Home");
    EXPECT_EQ(j, (Journal{"Top.pause", "Home.resume", "Home.update"}));
    EXPECT_EQ(ui->Stack().size(), 3u);
}

TEST_F(UIManagerTest, ShowingThePanelOnTopPushesNothing) {
    Probe& p = Add("P", UIShowType::Normal, true);
    ui->ShowUI("P");
    ui->HideUI("P");  // popped (it was on top)
    // Put back by hand while it is still hidden, which gives a hidden panel on top of the stack.
    ui->PushStack(&p);
    j.clear();
    ui->ShowUI("P");  // the top is P itself: no push, no pause
    EXPECT_EQ(j, (Journal{"P.resume", "P.update"}));
    EXPECT_EQ(ui->Stack().size(), 1u);
}

// A later element with a taken name is dropped without a message, and hiding or exiting an unknown
// name is silent too. Only ShowUI reports it, hence the single log line.
TEST_F(UIManagerTest, RegistryRulesAndMissingNames) {
    Probe& first = Add("Dup", UIShowType::Normal, false);
    Probe& second = h.Create("Dup2").AddComponent<Probe>(&j, "Dup", UIShowType::Normal, false);
    ui->AddUIBase(&second);
    EXPECT_EQ(ui->GetUIBase("Dup"), &first);  // the first registration wins
    ui->ShowUI("Nowhere");
    EXPECT_TRUE(h.HasLine("ShowUI Nowhere 不存在！"));
    ui->HideUI("Nowhere");
    ui->ExitUI("Nowhere");
    EXPECT_EQ(h.Log().size(), 1u);
    // A destroyed element counts as absent.
    h->Destroy(first.gameObject());
    // The lookup gives null and no pointer to the destroyed element, and the second Dup does not
    // move up into its place.
    EXPECT_EQ(ui->GetUIBase("Dup"), nullptr);
}

TEST_F(UIManagerTest, InitRegistersTheSceneListAndFindsTheCanvas) {
    GameObject& canvas = h.Create("Canvas");
    Probe& a = h.Create("A").AddComponent<Probe>(&j, "A", UIShowType::Normal, false);
    // InitUIMessage registers the elements in this list, so it must be filled before that call.
    ui->UIList = {Ref<UIBase>(a)};
    ui->InitUIMessage();
    EXPECT_EQ(ui->UIParent(), &canvas);
    EXPECT_EQ(ui->GetUIBase("A"), &a);
}

TEST_F(UIManagerTest, PanelBaseSwitchesInputAndActivity) {
    GameObject& go = h.Create("Home");
    Panel& panel = go.AddComponent<Panel>();
    // The test adds no canvas group; the panel base supplies it. Showing turns on both the object
    // and its input, while hiding takes away only the input.
    ASSERT_NE(panel.canvasGroup(), nullptr);
    ui->AddUIBase(&panel);
    go.SetActive(false);
    ui->ShowUI("HomePanel", UIArgs::Of({3, 100}));
    EXPECT_TRUE(go.ActiveSelf());
    EXPECT_TRUE(panel.canvasGroup()->BlocksInput());
    ui->HideUI("HomePanel");
    EXPECT_TRUE(go.ActiveSelf());  // paused panels stay visible
    EXPECT_FALSE(panel.canvasGroup()->BlocksInput());
}

// The asked name counts throughout: Home leads to /UI/Home and becomes the key of the copy,
// although Panel::GetName returns HomePanel. InitUIMessage comes first because it finds the canvas
// that the copy is put under.
TEST_F(UIManagerTest, FallbackPlacesATemplateFromTheUiFolderUnderTheCanvas) {
    ComponentRegistry::Register<Panel>();
    GameObject& canvas = h.Create("Canvas");
    ui->InitUIMessage();
    GameObject& prefab = h->CreateTemplate("HomePanelTemplate");
    prefab.AddComponent<Panel>();
    h->resources().Add("/UI/Home", prefab);
    UIBase* loaded = ui->GetUIBase("Home");  // registered under the asked name
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->gameObject().InScene());
    EXPECT_FALSE(loaded->gameObject().ActiveSelf());
    EXPECT_EQ(loaded->transform().Parent(), &canvas.transform());
    EXPECT_EQ(ui->GetUIBase("Home"), loaded);  // cached: no second copy
    ui->ShowUI("Home");
    EXPECT_TRUE(loaded->gameObject().ActiveInHierarchy());
    // A template without an element registers nothing.
    GameObject& plain = h->CreateTemplate("Plain");
    h->resources().Add("/UI/Plain", plain);
    EXPECT_EQ(ui->GetUIBase("Plain"), nullptr);
    EXPECT_EQ(ui->GetUIBase("Plain"), nullptr);
    EXPECT_TRUE(h.Log().empty());
}

// An absent argument list and an empty one are different states, though a read from either gives
// zero and one error line. Values keep their kind: the int 1 read as float is refused, not
// converted.
TEST(UIArgs, AbsentEmptyAndTypedReads) {
    test::Harness h;
    EXPECT_TRUE(UIArgs().IsAbsent());
    EXPECT_FALSE(UIArgs::Empty().IsAbsent());
    EXPECT_EQ(UIArgs::Empty().Count(), 0);
    const UIArgs args = UIArgs::Of({3, 0.5f, true});
    EXPECT_EQ(args.GetInt(0), 3);
    EXPECT_FLOAT_EQ(args.GetFloat(1), 0.5f);
    EXPECT_TRUE(args.GetBool(2));
    EXPECT_TRUE(h.Log().empty());
    struct Bad {
        UIArgs args;
        int index;
        const char* line;
    };
    const Bad bad[] = {
        {UIArgs(), 0, "UIArgs::Get-> argument 0 read as float, but the argument array is absent"},
        {UIArgs::Empty(), 0, "UIArgs::Get-> argument 0 read as float, but the array holds 0 values"},
        {UIArgs::Of({1}), 0, "UIArgs::Get-> argument 0 read as float, but it holds a int"},
    };
    for (const Bad& b : bad) {
        // Cleared for each case, so the size of 1 counts the lines of this read alone.
        h.ClearLog();
        EXPECT_EQ(b.args.GetFloat(b.index), 0.0f);
        ASSERT_EQ(h.Log().size(), 1u);
        EXPECT_EQ(h.Log()[0].text, b.line);
        EXPECT_EQ(h.Log()[0].level, LogLevel::Error);
    }
}

// The name is the part after the last slash, or the whole path when there is none, and a name
// given explicitly wins. The form without a path argument leaves Path without a value.
TEST(UIType, NameFromPath) {
    EXPECT_EQ(UIType("UI/Panels/HomePanel", std::nullopt, true, UIShowType::Normal).Name(), "HomePanel");
    EXPECT_EQ(UIType("HomePanel", std::nullopt, true, UIShowType::Normal).Name(), "HomePanel");
    EXPECT_EQ(UIType("UI/X", std::string("Named"), false, UIShowType::PopUp).Name(), "Named");
    EXPECT_FALSE(UIType("GameGuide", false, UIShowType::PopUp).Path().has_value());
}

}  // namespace
}  // namespace apogee

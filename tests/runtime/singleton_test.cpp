/*
 * Checks that Instance() looks for a component already in the scene, creates an object when there
 * is none, and looks again once the stored one has been destroyed. Each test builds its own
 * Harness, so object and log counts start from nothing. The last two tests cover adding a
 * component only when it is absent, and the level and text that log calls record.
 */
#include "runtime/singleton.h"

#include <gtest/gtest.h>

#include "harness/harness.h"
#include "runtime/component_tool.h"
#include "runtime/log.h"

namespace apogee {
namespace {

class Manager : public Singleton<Manager> {
    APOGEE_COMPONENT(Manager, Component)
public:
    int value = 0;
};

// Asks for the instance from its own created hook, as managers often do.
class SelfAware : public Singleton<SelfAware> {
    APOGEE_COMPONENT(SelfAware, Component)
public:
    // Runs while Instance() is still creating this component, so the nested call must already find
    // it; creating a second one here would leave the flag false.
    void Awake() override { sawItselfInAwake = Instance() == this; }
    bool sawItselfInAwake = false;
};

class Marker : public Component {
    APOGEE_COMPONENT(Marker, Component)
};

TEST(Singleton, FindsAnExistingInstanceBeforeCreatingOne) {
    test::Harness h;
    EXPECT_FALSE(Manager::IsInitialized());  // never creates
    EXPECT_EQ(h->Find("Manager"), nullptr);
    Manager& placed = h.Create("Placed").AddComponent<Manager>();
    EXPECT_FALSE(Manager::IsInitialized());  // found only on first access
    EXPECT_EQ(Manager::Instance(), &placed);
    EXPECT_TRUE(Manager::IsInitialized());
    EXPECT_EQ(Manager::Instance(), &placed);
}

TEST(Singleton, CreatesANamedObjectWhenNoneExistsAndIsUsableFromItsOwnCreatedHook) {
    test::Harness h;
    SelfAware* m = SelfAware::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject().Name(), "SelfAware");
    EXPECT_TRUE(m->sawItselfInAwake);
    EXPECT_EQ(h->Find("SelfAware"), &m->gameObject());
    EXPECT_EQ(h->ObjectCount(), 1u);
}

TEST(Singleton, AfterASceneReloadTheNewScenesInstanceIsFound) {
    test::Harness h;
    h->RegisterScene("Play", [](Engine& e) {
        e.CreateGameObject("SceneManager").AddComponent<Manager>().value = 7;
        return true;
    });
    ASSERT_TRUE(h->LoadSceneNow("Play"));
    Manager* first = Manager::Instance();
    first->value = 1;
    // A Ref turns false once its target is destroyed; the raw pointer gives no such sign and must
    // not be read after the Step.
    const Ref<Manager> firstRef(first);
    h->LoadScene("Play");
    EXPECT_EQ(Manager::Instance(), first);  // the load is served at the end of the frame
    h.Step();
    EXPECT_FALSE(firstRef);
    EXPECT_FALSE(Manager::IsInitialized());  // the stored instance was destroyed
    Manager* second = Manager::Instance();
    ASSERT_NE(second, nullptr);
    // The loader sets 7 and the test wrote 1 into the first instance, so 7 proves a fresh object.
    // Comparing addresses would not, as memory can be reused.
    EXPECT_EQ(second->value, 7);
    EXPECT_EQ(second->gameObject().Name(), "SceneManager");
}

TEST(ComponentTool, GetOrAddAddsOnlyWhenMissing) {
    test::Harness h;
    GameObject& go = h.Create("A");
    Marker& added = ComponentTool::GetOrAddComponent<Marker>(go);
    EXPECT_EQ(&ComponentTool::GetOrAddComponent<Marker>(go.transform()), &added);
    // An equal address alone would not reveal a second Marker added beside the first, so the
    // components are counted too.
    std::vector<Marker*> all;
    go.GetComponents(all);
    EXPECT_EQ(all.size(), 1u);
}

TEST(Log, PassesMessagesUnchangedAtTheirLevel) {
    test::Harness h;
    Log::Debug("Timer::DelayTimer-> delayCallBack is Null");
    Log::Warn("AttachLogicNode_Now -> node is Null");
    Log::Error(" 事件不存在！");
    ASSERT_EQ(h.Log().size(), 3u);
    EXPECT_EQ(h.Log()[0].level, LogLevel::Info);
    EXPECT_EQ(h.Log()[0].text, "Timer::DelayTimer-> delayCallBack is Null");
    EXPECT_EQ(h.Log()[1].level, LogLevel::Warning);
    EXPECT_EQ(h.Log()[2].level, LogLevel::Error);
    EXPECT_EQ(h.Log()[2].text, " 事件不存在！");
}

}  // namespace
}  // namespace apogee

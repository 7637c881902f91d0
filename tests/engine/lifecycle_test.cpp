#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.h"

namespace apogee {
namespace {

// Records every hook into a shared journal as "<name>.<hook>".
class Recorder : public Component {
    APOGEE_COMPONENT(Recorder, Component)
public:
    Recorder(std::vector<std::string>* journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    void Awake() override { Note("awake"); }
    void OnEnable() override { Note("enable"); }
    void Start() override { Note("start"); }
    void FixedUpdate() override { Note("fixed"); }
    void Update() override { Note("update"); }
    void LateUpdate() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }

private:
    void Note(const char* hook) { m_journal->push_back(m_name + "." + hook); }
    std::vector<std::string>* m_journal;
    std::string m_name;
};

using Journal = std::vector<std::string>;

TEST(Lifecycle, AddedComponentGetsCreatedEnabledThenStartBeforeFirstFrame) {
    Journal j;  // outlives the harness: teardown hooks still write to it
    test::Harness h;
    GameObject& go = h.Create("A");
    go.AddComponent<Recorder>(&j, "a");
    EXPECT_EQ(j, (Journal{"a.awake", "a.enable"}));
    j.clear();
    h.StepWith(0.02f);
    EXPECT_EQ(j, (Journal{"a.start", "a.update", "a.late"}));
}

TEST(Lifecycle, FixedHooksWaitForStartAndFollowTheAccumulator) {
    Journal j;  // outlives the harness: teardown hooks still write to it
    test::Harness h;
    h.Create("A").AddComponent<Recorder>(&j, "a");
    j.clear();
    h.StepWith(0.05f);  // two fixed steps, 0.01 s left over; no fixed hook before start
    EXPECT_EQ(j, (Journal{"a.start", "a.update", "a.late"}));
    j.clear();
    h.StepWith(0.03f);  // 0.04 accumulated: two fixed steps
    EXPECT_EQ(j, (Journal{"a.fixed", "a.fixed", "a.update", "a.late"}));
    j.clear();
    h.StepWith(0.005f);  // none
    EXPECT_EQ(j, (Journal{"a.update", "a.late"}));
}

TEST(Lifecycle, BatchAdoptionRunsAllCreatedHooksBeforeEnabledHooks) {
    Journal j;  // outlives the harness: teardown hooks still write to it
    test::Harness h;
    GameObject& root = h->CreateTemplate("Root");
    root.AddComponent<Recorder>(&j, "root");
    GameObject& child = h->CreateTemplate("Child", &root.transform());
    child.AddComponent<Recorder>(&j, "child");
    EXPECT_TRUE(j.empty());  // templates receive no hooks
    h->AdoptIntoScene(root);
    EXPECT_EQ(j, (Journal{"root.awake", "child.awake", "root.enable", "child.enable"}));
}

TEST(Lifecycle, DeactivationCascadesToChildrenAndBack) {
    Journal j;  // outlives the harness: teardown hooks still write to it
    test::Harness h;
    GameObject& parent = h.Create("P");
    GameObject& child = h.Create("C", &parent.transform());
    GameObject& hidden = h.Create("H", &parent.transform());
    hidden.SetActive(false);
    parent.AddComponent<Recorder>(&j, "p");
    child.AddComponent<Recorder>(&j, "c");
    hidden.AddComponent<Recorder>(&j, "h");
    h.Step();
    j.clear();
    parent.SetActive(false);
    EXPECT_EQ(j, (Journal{"p.disable", "c.disable"}));
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    j.clear();
    h.Step();
    EXPECT_TRUE(j.empty());
    parent.SetActive(true);
    EXPECT_EQ(j, (Journal{"p.enable", "c.enable"}));
}

TEST(Lifecycle, DestroyReadsAbsentAtOnceAndFreesAtEndOfFrame) {
    Journal j;  // outlives the harness: teardown hooks still write to it
    test::Harness h;
    GameObject& go = h.Create("A");
    GameObject& child = h.Create("B", &go.transform());
    Recorder& rec = go.AddComponent<Recorder>(&j, "a");
    Ref<GameObject> goRef(go);
    Ref<Recorder> recRef(rec);
    Ref<GameObject> childRef(child);
    h.Step();
    j.clear();
    h->Destroy(go);
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(recRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(h->Find("A"), nullptr);
    EXPECT_TRUE(j.empty());  // hooks run at end of frame
    h.Step();
    EXPECT_EQ(j, (Journal{"a.disable", "a.destroy"}));  // no update after the request
    EXPECT_EQ(h->ObjectCount(), 0u);
}

}  // namespace
}  // namespace apogee

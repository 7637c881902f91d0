// Destroying objects and components: what stays behind keeps its order (children, creation
// order, hook order), every teardown hook runs once, and the freed entries are gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.h"

namespace apogee {
namespace {

using Journal = std::vector<std::string>;

// Appends "<name>.<hook>" to a journal that several components share, so one list shows the order
// of hooks across objects. The journal is held by plain pointer and must outlive the component,
// whose last write comes from OnDestroy.
class Noter : public Component {
    APOGEE_COMPONENT(Noter, Component)
public:
    Noter(Journal* journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    void Update() override { m_journal->push_back(m_name + ".update"); }
    void OnDisable() override { m_journal->push_back(m_name + ".disable"); }
    void OnDestroy() override { m_journal->push_back(m_name + ".destroy"); }

private:
    Journal* m_journal;
    std::string m_name;
};

// Joins the names in child order, so a single string comparison checks both who is left and in
// what order.
std::string ChildNames(const Transform& parent) {
    std::string names;
    for (const Transform* child : parent.Children()) names += child->gameObject().Name();
    return names;
}

TEST(Destroy, RemainingChildrenKeepTheirOrder) {
    struct Case {
        const char* destroyed;  // names, in the order Destroy is called
        const char* left;
    };
    const Case cases[] = {
        {"B", "ACDEF"}, {"A", "BCDEF"}, {"F", "ABCDE"}, {"BD", "ACEF"}, {"DB", "ACEF"}, {"ACE", "BDF"},
        {"FED", "ABC"}, {"AF", "BCDE"}, {"ABCDEF", ""}, {"FEDCBA", ""}, {"CBAFED", ""}, {"", "ABCDEF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("destroying \"") + c.destroyed + "\"");
        test::Harness h;
        Transform& parent = h.Create("Parent").transform();
        std::vector<GameObject*> children;
        for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
            GameObject& child = h.Create(name, &parent);
            // The grandchild shows that a destroyed child takes its own children along: with B and
            // D gone, 1 + 2 * 4 = 9 objects must remain.
            h.Create(std::string(name) + "-grandchild", &child.transform());
            children.push_back(&child);
        }
        // Each letter is an index counted from 'A', so "DB" destroys children[3] and then
        // children[1]. This relies on the children being created in alphabetical order.
        for (const char* n = c.destroyed; *n; ++n) h->Destroy(*children[static_cast<size_t>(*n - 'A')]);
        h.Step();
        EXPECT_EQ(ChildNames(parent), c.left);
        // Sibling indices must close up after a removal, with no gap where a destroyed child was.
        for (int i = 0; i < parent.ChildCount(); ++i) EXPECT_EQ(parent.GetChild(i)->GetSiblingIndex(), i);
        const size_t left = std::string(c.left).size();
        EXPECT_EQ(h->ObjectCount(), 1 + 2 * left);  // the parent, each child left and its grandchild
    }
}

TEST(Destroy, ObjectsLeftAreFoundInCreationOrder) {
    test::Harness h;
    std::vector<GameObject*> made;
    // Four objects share each name, so Find has to choose; the tags on the odd ones tell which it
    // chose.
    for (int i = 0; i < 8; ++i) made.push_back(&h.Create(i % 2 ? "Odd" : "Even"));
    made[1]->SetTag("first odd");
    made[3]->SetTag("second odd");
    made[5]->SetTag("third odd");
    // Removes the first object of each name, so a lookup that kept a stale entry or reordered the
    // rest would return something else.
    h->Destroy(*made[1]);
    h->Destroy(*made[0]);
    h.Step();
    ASSERT_NE(h->Find("Odd"), nullptr);
    EXPECT_EQ(h->Find("Odd")->Tag(), "second odd");
    std::vector<GameObject*> roots;
    h->RootObjects(roots);
    EXPECT_EQ(roots, (std::vector<GameObject*>{made[2], made[3], made[4], made[5], made[6], made[7]}));
    h->Destroy(*made[3]);
    h.Step();
    EXPECT_EQ(h->Find("Odd")->Tag(), "third odd");
}

TEST(Destroy, HooksOfTheRestRunInOrderAfterComponentsAndObjectsGo) {
    Journal j;  // outlives the harness: teardown hooks still write to it
    test::Harness h;
    std::vector<Noter*> noters;
    std::vector<GameObject*> objects;
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
        GameObject& go = h.Create(name);
        noters.push_back(&go.AddComponent<Noter>(&j, name));
        objects.push_back(&go);
    }
    h.Step();
    h->Destroy(*noters[1]);  // a component on its own
    h->Destroy(*objects[3]);
    h->Destroy(*noters[4]);
    h.Step();  // destroyed ones are skipped at once and torn down at the end of the frame
    // After six updates in the first frame, only a, c and f update in the second. The lone
    // components b and e are then torn down in the order of their requests, and object d follows,
    // although it was requested before e.
    EXPECT_EQ(j,
              (Journal{"a.update", "b.update", "c.update", "d.update", "e.update", "f.update", "a.update", "c.update",
                       "f.update", "b.disable", "b.destroy", "e.disable", "e.destroy", "d.disable", "d.destroy"}));
    j.clear();
    h.Step();
    EXPECT_EQ(j, (Journal{"a.update", "c.update", "f.update"}));
    h.Create("g").AddComponent<Noter>(&j, "g");
    j.clear();
    // Over two frames g updates last in each, because it was created last; the slots freed by b, d
    // and e must not bring it forward.
    h.Step(2);
    EXPECT_EQ(
        j, (Journal{"a.update", "c.update", "f.update", "g.update", "a.update", "c.update", "f.update", "g.update"}));
}

TEST(Destroy, EachTeardownHookRunsOnceWhenAChildGoesWithItsParent) {
    struct Case {
        const char* name;
        bool childFirst;
    };
    // The child is requested twice in one frame, once directly and once through its parent. Both
    // orders are tried, since either request may be the one that finds it already marked.
    for (const Case& c : {Case{"child, then parent", true}, Case{"parent, then child", false}}) {
        SCOPED_TRACE(c.name);
        Journal j;
        {
            // The inner block ends the harness before the last check, while the journal lives on
            // to record any hook run during the engine's teardown.
            test::Harness h;
            GameObject& parent = h.Create("P");
            parent.AddComponent<Noter>(&j, "p");
            GameObject& child = h.Create("C", &parent.transform());
            child.AddComponent<Noter>(&j, "c");
            h.Step();
            j.clear();
            if (c.childFirst) h->Destroy(child);
            h->Destroy(parent);
            if (!c.childFirst) h->Destroy(child);
            h.Step();
            EXPECT_EQ(std::count(j.begin(), j.end(), "c.disable"), 1);
            EXPECT_EQ(std::count(j.begin(), j.end(), "c.destroy"), 1);
            EXPECT_EQ(std::count(j.begin(), j.end(), "p.destroy"), 1);
            EXPECT_EQ(h->ObjectCount(), 0u);
            j.clear();
        }
        EXPECT_TRUE(j.empty());  // nothing left for the engine's own teardown
    }
}

TEST(Destroy, SceneReloadFreesEveryObjectOfTheOldScene) {
    test::Harness h;
    // Taken before the scene loads, as the baseline for the last check.
    const uint32_t before = Object::LiveCount();
    h->RegisterScene("Nested", [](Engine& e) {
        for (int i = 0; i < 50; ++i) {
            GameObject& root = e.CreateGameObject("Root");
            for (int k = 0; k < 3; ++k) e.CreateGameObject("Child", &root.transform());
        }
        return true;
    });
    ASSERT_TRUE(h->LoadSceneNow("Nested"));
    // 50 roots with 3 children each make 50 * 4 = 200.
    EXPECT_EQ(h->ObjectCount(), 200u);
    const uint32_t loaded = Object::LiveCount();
    for (int round = 0; round < 3; ++round) {
        // No frame is stepped between loads, so the old scene has to be gone by the time the call
        // returns.
        ASSERT_TRUE(h->LoadSceneNow("Nested"));
        EXPECT_EQ(h->ObjectCount(), 200u);
        EXPECT_EQ(Object::LiveCount(), loaded);  // objects and components: the old copy is freed
    }
    // Shows that the counter moves at all; one that stood still would pass the equality checks in
    // the loop.
    EXPECT_GT(loaded, before);
}

}  // namespace
}  // namespace apogee

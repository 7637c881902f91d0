/*
 * Checks what Instantiate produces from a template, a live object or a single component. The tests
 * build small object trees, copy them, and compare the copy with the original: values, hierarchy,
 * pose and, above all, where references point. Hook order is read from a journal shared by the
 * whole process, so it is emptied before each test and again wherever a test compares only the
 * newest entries. Frames advance only through Step, which lets a test separate what happens inside
 * Instantiate from what waits for the next frame. The last test covers refusals, which give null
 * and one error line each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fixtures/test_components.h"
#include "engine/scenes/instantiate.h"
#include "engine/scenes/resources.h"
#include "harness/harness.h"

namespace apogee {
namespace {

using test::FieldProbe;
using test::HookLog;
using test::RefProbe;
using Journal = std::vector<std::string>;

// A new fixture object, and so a new harness, is made for each test, but the hook journal outlives
// them. Without the clear in SetUp, entries from an earlier test would break the exact journal
// comparisons below.
class Clone : public ::testing::Test {
protected:
    void SetUp() override {
        test::RegisterTestComponents();
        HookLog::Journal().clear();
    }
    test::Harness h{{.assetRoot = test::FixtureRoot()}};
};

// Root (FieldProbe) with children A (RefProbe) and B; the RefProbe points at its sibling B, at the
// root's FieldProbe, and at an object outside the tree.
struct Tree {
    // Plain pointers that own nothing: they are valid only until the objects are destroyed and the
    // engine steps.
    GameObject* root;
    GameObject* a;
    GameObject* b;
    GameObject* outside;
};

// Builds the same tree either as scene objects or as templates, so one set of expectations can
// serve both kinds of original.
Tree MakeTree(Engine& e, bool live) {
    auto make = [&](const char* name, Transform* parent) -> GameObject& {
        return live ? e.CreateGameObject(name, parent) : e.CreateTemplate(name, parent);
    };
    Tree t;
    // Outside is a scene object even when the tree is a template, so a template's references to
    // live objects are covered too.
    t.outside = &e.CreateGameObject("Outside");
    t.outside->AddComponent<FieldProbe>();
    t.root = &make("Root", nullptr);
    t.a = &make("A", &t.root->transform());
    t.b = &make("B", &t.root->transform());
    FieldProbe& probe = t.root->AddComponent<FieldProbe>();
    probe.stage.model = Ref<GameObject>(t.b);
    // Each entry pairs a fuel value with a model: the first points into the tree and the second
    // out of it. A copy must redirect one and leave the other, while fuel 2 carries over
    // unchanged.
    probe.stages = {{1, Ref<GameObject>(t.a)}, {2, Ref<GameObject>(t.outside)}};
    RefProbe& link = t.a->AddComponent<RefProbe>();
    link.object = Ref<GameObject>(t.b);
    link.pivot = Ref<Transform>(t.b->transform());
    link.probe = Ref<FieldProbe>(probe);
    link.any = Ref<Component>(t.outside->GetComponent<FieldProbe>());
    // Mixes the cases in one list: a sibling, an outsider, the root itself and an empty reference.
    // The order matters, because the test checks the copied list by index.
    link.objects = {Ref<GameObject>(t.b), Ref<GameObject>(t.outside), Ref<GameObject>(t.root), {}};
    return t;
}

TEST_F(Clone, ReferencesInsideTheCopiedTreePointAtTheCopiesAndOutsideOnesKeepTheirTarget) {
    // The template pass runs first, then the live one. Both use the same harness, so each pass has
    // to remove its own objects at the end.
    for (const bool live : {false, true}) {
        SCOPED_TRACE(live ? "live original" : "template original");
        const Tree t = MakeTree(h.engine(), live);
        GameObject* copy = Instantiate(*t.root);
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy, t.root);
        GameObject* a = &copy->transform().Find("A")->gameObject();
        GameObject* b = &copy->transform().Find("B")->gameObject();
        RefProbe* link = a->GetComponent<RefProbe>();
        FieldProbe* probe = copy->GetComponent<FieldProbe>();
        ASSERT_NE(link, nullptr);
        ASSERT_NE(probe, nullptr);

        EXPECT_EQ(link->object.Get(), b);
        EXPECT_EQ(link->pivot.Get(), &b->transform());
        EXPECT_EQ(link->probe.Get(), probe);
        // Outside was not part of the copied tree, so the reference must still name the very same
        // component, here held through the base type Component.
        EXPECT_EQ(link->any.Get(), t.outside->GetComponent<FieldProbe>());
        ASSERT_EQ(link->objects.size(), 4u);
        EXPECT_EQ(link->objects[0].Get(), b);
        EXPECT_EQ(link->objects[1].Get(), t.outside);
        EXPECT_EQ(link->objects[2].Get(), copy);
        // An empty reference stays empty and keeps its slot, which is why the size is still 4.
        EXPECT_FALSE(link->objects[3]);
        EXPECT_EQ(probe->stage.model.Get(), b);
        ASSERT_EQ(probe->stages.size(), 2u);
        EXPECT_EQ(probe->stages[0].model.Get(), a);
        EXPECT_EQ(probe->stages[1].model.Get(), t.outside);
        EXPECT_FLOAT_EQ(probe->stages[1].fuel, 2.0f);

        // The original is untouched.
        EXPECT_EQ(t.a->GetComponent<RefProbe>()->object.Get(), t.b);
        // Redirecting must happen in the copy alone. If it wrote through to the original, the
        // original's model would now be the copied B.
        EXPECT_EQ(t.root->GetComponent<FieldProbe>()->stage.model.Get(), t.b);
        h->Destroy(*copy);
        h->Destroy(*t.root);
        h->Destroy(*t.outside);
        // Lets the engine finish the three destructions before the next pass creates objects with
        // the same names.
        h.Step();
    }
}

// The values are changed after a frame has run, so the copy has to read the original's present
// state rather than what it started with.
TEST_F(Clone, ALiveObjectIsCopiedWithItsCurrentValues) {
    GameObject& original = h.Create("Original");
    original.SetTag("Enemy");
    original.SetLayer(4);
    original.transform().SetLocalPosition({1, 2, 3});
    original.transform().SetLocalEulerAngles({0, 45, 0});
    original.transform().SetLocalScale({2, 2, 2});
    FieldProbe& probe = original.AddComponent<FieldProbe>();
    GameObject& sleeper = h.Create("Sleeper", &original.transform());
    sleeper.SetActive(false);
    auto& plain = original.AddComponent<test::BareComponent>();
    h.Step();

    probe.count = 99;
    probe.label = "changed at run time";
    probe.mode = test::Mode::Wild;
    // A list of bools is included because std::vector<bool> packs its elements and hands out
    // proxies instead of real references, so it can't be copied through a plain bool pointer.
    probe.switches = {false, true};
    probe.notDescribed = 5;
    probe.SetEnabled(false);
    plain.value = 9;

    GameObject* copy = Instantiate(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Original");
    EXPECT_EQ(copy->Tag(), "Enemy");
    EXPECT_EQ(copy->Layer(), 4);
    EXPECT_EQ(copy->transform().LocalPosition(), Vec3(1, 2, 3));
    EXPECT_NEAR(copy->transform().LocalEulerAngles().y, 45.0f, 1e-3f);
    EXPECT_EQ(copy->transform().LocalScale(), Vec3(2, 2, 2));
    FieldProbe* copied = copy->GetComponent<FieldProbe>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->count, 99);
    EXPECT_EQ(copied->label, "changed at run time");
    EXPECT_EQ(copied->mode, test::Mode::Wild);
    EXPECT_EQ(copied->switches, (std::vector<bool>{false, true}));
    EXPECT_EQ(copied->notDescribed, 0);  // not described: starts at the constructor's value
    EXPECT_FALSE(copied->Enabled());
    // The component itself is still copied although its fields are not: the original holds 9,
    // while the copy shows 3.
    ASSERT_NE(copy->GetComponent<test::BareComponent>(), nullptr);
    EXPECT_EQ(copy->GetComponent<test::BareComponent>()->value, 3);  // registered without fields
    Transform* sleeperCopy = copy->transform().Find("Sleeper");
    ASSERT_NE(sleeperCopy, nullptr);
    // The inactive state belongs to the child's own flag and is copied with it; the copied root
    // stays active.
    EXPECT_FALSE(sleeperCopy->gameObject().ActiveSelf());
    EXPECT_TRUE(copy->InScene());
    // Skipping undescribed fields is normal behaviour and must not produce a log line.
    EXPECT_TRUE(h.Log().empty());
}

// Awake and enable run inside Instantiate, before it returns. Start waits for the next Step and
// comes just before the first update, so the journal is read once before and once after that step.
TEST_F(Clone, CopiesGetCreatedThenEnabledHooksAndStartBeforeTheirFirstFrame) {
    GameObject* crate = h->resources().Load("Items/Crate");
    ASSERT_NE(crate, nullptr);
    GameObject& holder = h.Create("Holder");
    GameObject* copy = Instantiate(*crate, &holder.transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().Parent(), &holder.transform());
    EXPECT_EQ(HookLog::Journal(), (Journal{"Crate.awake", "Crate.enable"}));
    // Emptied so that the next comparison sees only what the step adds.
    HookLog::Journal().clear();
    h.Step();
    EXPECT_EQ(HookLog::Journal(), (Journal{"Crate.start", "Crate.update"}));
    // Instantiating must leave the template itself outside the scene.
    EXPECT_FALSE(crate->InScene());

    // Each copy of the prefab refers to its own parts.
    GameObject* second = Instantiate(*crate);
    ASSERT_NE(second, nullptr);
    // The two copies come from one template. If references were left pointing at the template, or
    // at the first copy, at least one of these passes would fail.
    for (GameObject* c : {copy, second}) {
        GameObject* lid = &c->transform().Find("Lid")->gameObject();
        EXPECT_EQ(c->GetComponent<FieldProbe>()->stage.model.Get(), lid);
        EXPECT_EQ(c->GetComponent<RefProbe>()->object.Get(), lid);
        EXPECT_EQ(c->GetComponent<RefProbe>()->probe.Get(), c->GetComponent<FieldProbe>());
    }
}

// Three rules for the pose. With no parent given, the copy keeps the world position: base (10, 0,
// 0) plus child (0, 5, 0) gives (10, 5, 0). With a parent, it keeps the local position, so (0, 5,
// 0) under (0, 0, 100) lands at (0, 5, 100). An explicit position is in world space even when a
// parent is passed.
TEST_F(Clone, PlacementFollowsTheParentOrTheOriginalsWorldPose) {
    GameObject& base = h.Create("Base");
    base.transform().SetLocalPosition({10, 0, 0});
    GameObject& child = h.Create("Child", &base.transform());
    child.transform().SetLocalPosition({0, 5, 0});
    GameObject& other = h.Create("Other");
    other.transform().SetLocalPosition({0, 0, 100});

    GameObject* atRoot = Instantiate(child);
    ASSERT_NE(atRoot, nullptr);
    EXPECT_EQ(atRoot->transform().Parent(), nullptr);
    EXPECT_EQ(atRoot->transform().Position(), Vec3(10, 5, 0));

    GameObject* underOther = Instantiate(child, &other.transform());
    ASSERT_NE(underOther, nullptr);
    EXPECT_EQ(underOther->transform().LocalPosition(), Vec3(0, 5, 0));
    EXPECT_EQ(underOther->transform().Position(), Vec3(0, 5, 100));

    GameObject* placed = Instantiate(child, Vec3(1, 1, 1), Quat::Identity(), &other.transform());
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->transform().Parent(), &other.transform());
    // Were the position taken as local, the parent at z = 100 would put the copy at (1, 1, 101).
    EXPECT_EQ(placed->transform().Position(), Vec3(1, 1, 1));
}

// Copying a component copies its whole object and returns the counterpart of the one passed in.
// With two components of the same type, a lookup by type alone could return the wrong one, so the
// test passes the second and expects index 1.
TEST_F(Clone, ComponentCopyReturnsTheMatchingComponentOfTheCopiedObject) {
    GameObject& go = h.Create("Holder");
    go.AddComponent<FieldProbe>().count = 1;
    FieldProbe& second = go.AddComponent<FieldProbe>();
    second.count = 2;
    FieldProbe* copy = Instantiate(second);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &second);
    EXPECT_NE(&copy->gameObject(), &go);
    EXPECT_EQ(copy->count, 2);
    std::vector<FieldProbe*> probes;
    copy->gameObject().GetComponents(probes);
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[1], copy);
}

// Covers values reached in different ways: plain fields, a radius that goes through a setter and
// getter, and references between two components of one type on the same object.
TEST_F(Clone, InheritedFieldsPropertiesCloneOnlyFieldsAndSecondaryBasesAreCopied) {
    GameObject& go = h.Create("Spinner");
    auto& orbiter = go.AddComponent<test::TestOrbiter>();
    orbiter.speed = 3;
    orbiter.SetRadius(7);
    orbiter.laps = 11;
    auto& t1 = go.AddComponent<test::TestTicker>();
    auto& t2 = go.AddComponent<test::TestTicker>();
    t1.ticks = 4;
    t1.period = 0.25f;
    t1.next = Ref<test::TestTicker>(t2);
    // The two tickers point at each other, so whichever is copied first refers to one whose copy
    // may not exist yet. The links can only be right if they are resolved once both copies are
    // known.
    t2.next = Ref<test::TestTicker>(t1);

    GameObject* copy = Instantiate(go);
    ASSERT_NE(copy, nullptr);
    auto* o = copy->GetComponent<test::TestOrbiter>();
    ASSERT_NE(o, nullptr);
    EXPECT_FLOAT_EQ(o->speed, 3.0f);
    EXPECT_FLOAT_EQ(o->Radius(), 7.0f);
    EXPECT_EQ(o->laps, 11);
    std::vector<test::TestTicker*> tickers;
    copy->GetComponents(tickers);
    ASSERT_EQ(tickers.size(), 2u);
    EXPECT_EQ(tickers[0]->ticks, 4);
    EXPECT_FLOAT_EQ(tickers[0]->period, 0.25f);
    // Also shows that the copies keep the order in which the originals were added.
    EXPECT_EQ(tickers[0]->next.Get(), tickers[1]);
    EXPECT_EQ(tickers[1]->next.Get(), tickers[0]);
}

// The unregistered component sits on a child, so the refusal must cover the whole tree and not
// leave a partly copied root behind.
TEST_F(Clone, RefusedCopiesLogOneLineAndCreateNothing) {
    GameObject& root = h.Create("Root");
    h.Create("Child", &root.transform()).AddComponent<test::UnlistedComponent>();
    GameObject& gone = h.Create("Gone");
    GameObject& templ = h->CreateTemplate("Template");
    h.Step();
    const size_t objectsBefore = h->ObjectCount();
    // No Step follows before the copies are tried, so the object is marked destroyed but its
    // reference can still be passed to Instantiate.
    h->Destroy(gone);

    struct Case {
        const char* label;
        GameObject* copy;
        const char* line;
    };
    // The Instantiate calls run here, while the array is initialised. Braced initialisers are
    // evaluated from left to right, so the errors are logged in the order of the table and can be
    // compared with it as one list.
    const Case cases[] = {
        {"unregistered component", Instantiate(root),
         "Instantiate-> \"Root/Child\" has a UnlistedComponent component, which is not registered "
         "(ComponentRegistry::Register); nothing was copied"},
        {"destroyed original", Instantiate(gone), R"(Instantiate-> "Gone" is destroyed; nothing was copied)"},
        {"template parent", Instantiate(root, &templ.transform()),
         R"(Instantiate-> "Root": the parent "Template" is not a live scene object; nothing was copied)"},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.copy, nullptr);
        expected.push_back(c.line);
    }
    // Comparing the full list also catches an extra line, not just a missing one.
    EXPECT_EQ(h.LinesAt(LogLevel::Error), expected);
    h.Step();
    EXPECT_EQ(h->ObjectCount(), objectsBefore - 1);  // only "Gone" went away
}

}  // namespace
}  // namespace apogee

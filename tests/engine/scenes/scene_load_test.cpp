/*
 * Loads fixture scenes into a real engine and checks what comes out: objects, field values,
 * references, prefab copies, the order of lifecycle hooks and the moment a requested load is
 * served. Each test builds its own engine over the fixture assets, but the hook journal is one
 * static log shared by them all. The fixture empties it before each test, and tests empty it again
 * before the stretch they measure, because it is compared entry for entry. References are judged
 * by pointer identity, so one that leads to an equal-looking object elsewhere fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fixtures/test_components.h"
#include "engine/scenes/resources.h"
#include "engine/scenes/scene_loader.h"
#include "harness/harness.h"

namespace apogee {
namespace {

using test::FieldProbe;
using test::HookLog;
using test::RefProbe;
using Journal = std::vector<std::string>;

class SceneLoad : public ::testing::Test {
protected:
    // The journal outlives a test, so entries left by an earlier one would break the exact
    // comparisons.
    void SetUp() override {
        test::RegisterTestComponents();
        HookLog::Journal().clear();
    }
    static test::HarnessDef Def() { return {.assetRoot = test::FixtureRoot()}; }
};

// Allows 1e-4 per axis, so rounding, for instance in angles read back from a rotation, does not
// fail a test.
void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(SceneLoad, BuildsObjectsValuesAndReferencesFromTheFile) {
    test::Harness h(Def());
    ASSERT_TRUE(h->LoadSceneNow("Level"));
    EXPECT_TRUE(h.LinesAt(LogLevel::Error).empty());
    EXPECT_EQ(h->ActiveSceneName(), "Level");

    GameObject* world = h->Find("World");
    // ASSERT is used wherever the pointer is dereferenced next: it leaves the test at once, where
    // EXPECT would carry on into a null access.
    ASSERT_NE(world, nullptr);
    EXPECT_TRUE(world->InScene());
    EXPECT_EQ(world->Tag(), "Ground");
    EXPECT_EQ(world->Layer(), 3);
    ExpectNear(world->transform().LocalPosition(), {1, 2, 3});
    ExpectNear(world->transform().LocalEulerAngles(), {0, 90, 0});
    ExpectNear(world->transform().LocalScale(), {2, 2, 2});
    FieldProbe* probe = world->GetComponent<FieldProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->count, 7);
    EXPECT_EQ(probe->label, "ground");
    EXPECT_EQ(probe->mode, test::Mode::Fast);
    EXPECT_FLOAT_EQ(probe->tint.r, 1.0f);
    EXPECT_FLOAT_EQ(probe->tint.a, 128.0f / 255.0f);

    GameObject* pivot = h->Find("Pivot");
    ASSERT_NE(pivot, nullptr);
    EXPECT_EQ(pivot->transform().Parent(), &world->transform());
    // Inactive objects are built but not found by name.
    EXPECT_EQ(h->Find("Hidden"), nullptr);
    // The lookup through the parent transform does return inactive children, so it is the way to
    // reach this one.
    Transform* hidden = world->transform().Find("Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->gameObject().ActiveSelf());

    GameObject* player = h->Find("Player");
    ASSERT_NE(player, nullptr);
    RefProbe* link = player->GetComponent<RefProbe>();
    ASSERT_NE(link, nullptr);
    // Crate1 carries a RefProbe too, so this also fixes which of several matches is returned.
    EXPECT_EQ(h->FindObjectOfType<RefProbe>(), link);  // the first in file order
    EXPECT_EQ(link->object.Get(), world);
    EXPECT_EQ(link->pivot.Get(), &pivot->transform());
    EXPECT_EQ(link->probe.Get(), probe);  // "#world" names an object: its FieldProbe
    EXPECT_EQ(link->any.Get(), probe);    // "#worldProbe" names the component itself

    // The prefab instance: a copy with overrides, its own references pointing into the copy.
    GameObject* crate = h->Find("Crate1");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->Tag(), "Box");
    ExpectNear(crate->transform().LocalPosition(), {5, 0, 0});
    FieldProbe* crateProbe = crate->GetComponent<FieldProbe>();
    ASSERT_NE(crateProbe, nullptr);
    EXPECT_EQ(crateProbe->count, 42);       // changed by the scene
    EXPECT_EQ(crateProbe->label, "crate");  // kept from the prefab
    EXPECT_FLOAT_EQ(crateProbe->stage.fuel, 3.0f);
    Transform* lid = crate->transform().Find("Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(crateProbe->stage.model.Get(), &lid->gameObject());
    RefProbe* crateLink = crate->GetComponent<RefProbe>();
    ASSERT_NE(crateLink, nullptr);
    EXPECT_EQ(crateLink->object.Get(), &lid->gameObject());
    EXPECT_EQ(crateLink->pivot.Get(), lid);
    EXPECT_EQ(crateLink->probe.Get(), crateProbe);

    // The list keeps three entries although the last refers to nothing: an empty reference holds
    // its place, so the indexes after it would not shift.
    ASSERT_EQ(link->objects.size(), 3u);
    EXPECT_EQ(link->objects[0].Get(), &lid->gameObject());  // "#crate/Lid": below an instance
    EXPECT_EQ(link->objects[1].Get(), player);              // a path from a root
    EXPECT_FALSE(link->objects[2]);

    // The template stays out of the scene and keeps its own references.
    GameObject* prefab = h->resources().Load("Items/Crate");
    ASSERT_NE(prefab, nullptr);
    EXPECT_FALSE(prefab->InScene());
    // The copy's references were redirected to the copy's own Lid. Had that been written through
    // to the template, this check would fail; the next one shows the template still leads to its
    // own child.
    EXPECT_NE(prefab->GetComponent<FieldProbe>()->stage.model.Get(), &lid->gameObject());
    EXPECT_EQ(prefab->GetComponent<FieldProbe>()->stage.model.Get(), &prefab->transform().Find("Lid")->gameObject());
}

// Hooks run in passes over the whole scene, not object by object, so an enable hook can rely on
// every awake having run, and an update on every start. Hidden is inactive: it gets its awake but
// no enable, start or update.
TEST_F(SceneLoad, RunsAllCreatedHooksThenAllEnabledHooksThenStartBeforeTheFirstFrame) {
    test::Harness h(Def());
    ASSERT_TRUE(h->LoadSceneNow("Level"));
    EXPECT_EQ(HookLog::Journal(), (Journal{"World.awake", "Pivot.awake", "Hidden.awake", "Player.awake", "Crate1.awake",
                                           "World.enable", "Pivot.enable", "Player.enable", "Crate1.enable"}));
    HookLog::Journal().clear();
    h.Step();
    EXPECT_EQ(HookLog::Journal(), (Journal{"World.start", "Pivot.start", "Player.start", "Crate1.start", "World.update",
                                           "Pivot.update", "Player.update", "Crate1.update"}));
}

TEST_F(SceneLoad, LoadRequestedDuringAFrameIsServedAtItsEndAndKeepsSurvivors) {
    test::Harness h(Def());
    ASSERT_TRUE(h->LoadSceneNow("Switch"));
    GameObject& keeper = h.Create("Keeper");
    keeper.AddComponent<HookLog>();
    h->DontDestroyOnLoad(keeper);
    // Lets the start hooks and a first update pass, so that after the clear the journal holds only
    // the frame of the switch.
    h.Step();
    HookLog::Journal().clear();

    // The component asks for the load from within the coming frame, so the request arrives while
    // hooks are still running.
    h->Find("Switch")->GetComponent<test::SceneSwitcher>()->next = "Next";
    h.Step();
    // The rest of the frame runs in the old scene; the swap happens after it.
    EXPECT_EQ(HookLog::Journal(),
              (Journal{"Switch.update", "Bystander.update", "Keeper.update", "Switch.disable", "Switch.destroy",
                       "Bystander.disable", "Bystander.destroy", "Arrival.awake", "Arrival.enable"}));
    EXPECT_EQ(h->ActiveSceneName(), "Next");
    EXPECT_FALSE(h->HasPendingSceneLoad());
    EXPECT_EQ(h->Find("Switch"), nullptr);
    // The same address shows that the object was carried over, not rebuilt; the journal above has
    // no disable or destroy for it either.
    EXPECT_EQ(h->Find("Keeper"), &keeper);
    std::vector<GameObject*> roots;
    h->RootObjects(roots);
    // Keeper and one root from the new scene; both old roots are gone.
    EXPECT_EQ(roots.size(), 2u);

    HookLog::Journal().clear();
    h.Step();
    // Keeper had its start in the old scene and does not get a second one. Arrival was built after
    // the last frame's updates, so its start falls in this Step.
    EXPECT_EQ(HookLog::Journal(), (Journal{"Arrival.start", "Keeper.update", "Arrival.update"}));
}

TEST_F(SceneLoad, LoadServedBeforeTheNextFrameWhenAskedLeavesTheFrameWhole) {
    // The window programs' way: the frame that asks is drawn and shown in the old scene, and the
    // new one is built at the start of the next Step, before anything else of that frame.
    EngineDef def;
    def.assetRoot = test::FixtureRoot();
    def.consoleLog = false;
    // With this set, a request stays pending when its frame ends; the engine in the test above had
    // already served it by then.
    def.sceneLoadsBeforeNextFrame = true;
    Engine engine(std::move(def));
    ASSERT_TRUE(engine.LoadSceneNow("Switch"));
    engine.Step(1.0f / 60);
    HookLog::Journal().clear();

    engine.Find("Switch")->GetComponent<test::SceneSwitcher>()->next = "Next";
    engine.Step(1.0f / 60);
    EXPECT_EQ(HookLog::Journal(), (Journal{"Switch.update", "Bystander.update"}));
    EXPECT_EQ(engine.ActiveSceneName(), "Switch");
    EXPECT_TRUE(engine.HasPendingSceneLoad());

    HookLog::Journal().clear();
    engine.Step(1.0f / 60);
    // A single Step now holds the teardown, the build, the start and the first update. When loads
    // are served at the frame's end, Arrival's start comes one Step later.
    EXPECT_EQ(HookLog::Journal(), (Journal{"Switch.disable", "Switch.destroy", "Bystander.disable", "Bystander.destroy",
                                           "Arrival.awake", "Arrival.enable", "Arrival.start", "Arrival.update"}));
    EXPECT_EQ(engine.ActiveSceneName(), "Next");
    EXPECT_FALSE(engine.HasPendingSceneLoad());
}

TEST_F(SceneLoad, MissingSceneIsOneErrorLine) {
    test::Harness h(Def());
    EXPECT_FALSE(h->LoadSceneNow("Nowhere"));
    // The whole list is compared, so a second error line would fail as well as a wrong text.
    EXPECT_EQ(
        h.LinesAt(LogLevel::Error),
        (std::vector<std::string>{"SceneLoader::LoadScene-> no scene \"Nowhere\" (scenes/Nowhere.json not found)"}));
}

TEST_F(SceneLoad, SceneTextAddsItsObjectsToTheCurrentScene) {
    test::Harness h(Def());
    GameObject& before = h.Create("Before");
    ASSERT_TRUE(SceneLoader::LoadSceneText(h.engine(), "scenes/extra.json",
                                           R"({"objects": [{"name": "Extra"}, {"name": "More", "active": false}]})"));
    EXPECT_EQ(h->Find("Before"), &before);
    ASSERT_NE(h->Find("Extra"), nullptr);
    EXPECT_EQ(h->Find("More"), nullptr);
    std::vector<GameObject*> roots;
    h->RootObjects(roots);
    // Before, Extra and More: the root list includes inactive objects, although Find skips them.
    EXPECT_EQ(roots.size(), 3u);
    // An empty scene file is a valid, empty scene.
    EXPECT_TRUE(SceneLoader::LoadSceneText(h.engine(), "scenes/empty.json", "{}"));
    EXPECT_TRUE(h.LinesAt(LogLevel::Error).empty());
}

TEST_F(SceneLoad, ReloadingBuildsFreshObjectsFromTheCachedPrefab) {
    test::Harness h(Def());
    ASSERT_TRUE(h->LoadSceneNow("Level"));
    // A checked reference, not a raw pointer, because it is questioned after its object has been
    // destroyed.
    Ref<GameObject> first(h->Find("Crate1"));
    GameObject* prefab = h->resources().Load("Items/Crate");
    // This only files a request; the Step below serves it at its end, even though the scene asked
    // for is the one already active.
    h->LoadScene("Level");
    h.Step();
    EXPECT_FALSE(first);
    ASSERT_NE(h->Find("Crate1"), nullptr);
    // Compared as references, not addresses: the new object may be given the memory of the old
    // one, and raw pointers could then be equal.
    EXPECT_NE(Ref<GameObject>(h->Find("Crate1")), first);
    EXPECT_EQ(h->resources().Load("Items/Crate"), prefab);  // the template survived the load
    EXPECT_TRUE(h.LinesAt(LogLevel::Error).empty());
}

}  // namespace
}  // namespace apogee

// Deferred prefab instances: a scene entry with "deferred": true is an inactive stand-in until
// its first activation builds the prefab's components and children onto it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fixtures/test_components.h"
#include "engine/scenes/instantiate.h"
#include "engine/scenes/resources.h"
#include "engine/scenes/scene_loader.h"
#include "harness/harness.h"

namespace apogee {
namespace {

using test::FieldProbe;
using test::HookLog;
using test::RefProbe;
using Journal = std::vector<std::string>;

// A player that points at the stand-in, a deferred crate, an eager crate and a deferred pallet
// (a prefab holding a crate instance and a label that reaches into it).
constexpr const char* kScene = R"({"objects": [
  {"name": "Player", "components": [{"type": "RefProbe", "object": "#crate"}]},
  {"prefab": "Items/Crate", "id": "crate", "name": "Later", "deferred": true, "active": false,
   "transform": {"position": [5, 0, 0]}},
  {"prefab": "Items/Crate", "name": "Now", "active": false},
  {"prefab": "Items/Pallet", "name": "Pallet", "deferred": true, "active": false}
]})";

class DeferredInstance : public ::testing::Test {
protected:
    void SetUp() override {
        test::RegisterTestComponents();
        HookLog::Journal().clear();
        ASSERT_TRUE(SceneLoader::LoadSceneText(h.engine(), "scenes/deferred.json", kScene));
    }
    GameObject* Root(const std::string& name) {
        std::vector<GameObject*> roots;
        h->RootObjects(roots);
        for (GameObject* root : roots)
            if (root->Name() == name) return root;
        return nullptr;
    }
    test::Harness h{{.assetRoot = test::FixtureRoot()}};
};

TEST_F(DeferredInstance, IsABareStandInThatReferencesReachUntilItIsFirstActivated) {
    GameObject* later = Root("Later");
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(later->InScene());
    EXPECT_TRUE(later->HasDeferredBuild());
    EXPECT_FALSE(later->ActiveSelf());
    EXPECT_EQ(later->Tag(), "Box");  // the prefab root's own values, the entry's pose
    EXPECT_FLOAT_EQ(later->transform().LocalPosition().x, 5.0f);
    EXPECT_EQ(later->Components().size(), 1u);  // the transform alone
    EXPECT_TRUE(later->transform().Children().empty());
    EXPECT_EQ(h->FindObjectOfType<RefProbe>()->object.Get(), later);
    // The eager, inactive copy ran its created hooks at the load; the stand-ins ran none.
    EXPECT_EQ(HookLog::Journal(), (Journal{"Now.awake"}));
}

TEST_F(DeferredInstance, FirstActivationBuildsThePrefabOntoItOnceWithTheHooksOfAFreshCopy) {
    GameObject* later = Root("Later");
    GameObject* now = Root("Now");
    ASSERT_TRUE(later && now);
    HookLog::Journal().clear();
    later->SetActive(true);
    EXPECT_FALSE(later->HasDeferredBuild());
    EXPECT_EQ(HookLog::Journal(), (Journal{"Later.awake", "Later.enable"}));
    HookLog::Journal().clear();
    h.Step();
    EXPECT_EQ(HookLog::Journal(), (Journal{"Later.start", "Later.update"}));

    // The same parts and values as the eager copy, its references pointing into itself.
    ASSERT_EQ(later->Components().size(), now->Components().size());
    for (size_t i = 0; i < now->Components().size(); ++i)
        EXPECT_EQ(&later->Components()[i]->GetType(), &now->Components()[i]->GetType()) << i;
    Transform* lid = later->transform().Find("Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_TRUE(lid->gameObject().InScene());
    EXPECT_FLOAT_EQ(lid->LocalPosition().y, 1.0f);
    const FieldProbe* probe = later->GetComponent<FieldProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->label, "crate");
    EXPECT_EQ(probe->stage.model.Get(), &lid->gameObject());
    const RefProbe* refs = later->GetComponent<RefProbe>();
    EXPECT_EQ(refs->object.Get(), &lid->gameObject());
    EXPECT_EQ(refs->pivot.Get(), lid);
    EXPECT_EQ(refs->probe.Get(), probe);
    EXPECT_EQ(h->FindObjectOfType<RefProbe>()->object.Get(), later);  // the outside reference still holds

    // Off and on again: hooks as for any object, nothing built twice.
    later->SetActive(false);
    HookLog::Journal().clear();
    later->SetActive(true);
    EXPECT_EQ(HookLog::Journal(), (Journal{"Later.enable"}));
    EXPECT_EQ(later->Components().size(), now->Components().size());
    EXPECT_EQ(later->transform().Children().size(), 1u);
    EXPECT_TRUE(h.LinesAt(LogLevel::Error).empty());
}

TEST_F(DeferredInstance, APrefabWithInstancesInsideIsBuiltWhole) {
    GameObject* pallet = Root("Pallet");
    ASSERT_NE(pallet, nullptr);
    pallet->SetActive(true);
    Transform* crate = pallet->transform().Find("Crate");
    Transform* label = pallet->transform().Find("Label");
    ASSERT_TRUE(crate && label);
    EXPECT_FLOAT_EQ(crate->LocalPosition().y, 2.0f);
    const RefProbe* refs = label->gameObject().GetComponent<RefProbe>();
    ASSERT_NE(refs, nullptr);
    EXPECT_EQ(refs->object.Get(), &crate->Find("Lid")->gameObject());
    EXPECT_EQ(refs->probe.Get(), crate->gameObject().GetComponent<FieldProbe>());
    EXPECT_TRUE(h.LinesAt(LogLevel::Error).empty());
}

TEST_F(DeferredInstance, ACopyOfAStandInBuildsFromTheSameTemplateWhenActivated) {
    GameObject* later = Root("Later");
    ASSERT_NE(later, nullptr);
    GameObject* copy = InstantiateInactive(*later);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->HasDeferredBuild());
    EXPECT_TRUE(copy->transform().Children().empty());
    // The copy of a stand-in is inactive like its original; the active Instantiate builds it at once.
    GameObject* active = Instantiate(*later);
    ASSERT_NE(active, nullptr);
    active->SetActive(true);
    copy->SetActive(true);
    for (GameObject* built : {copy, active}) {
        EXPECT_FALSE(built->HasDeferredBuild());
        EXPECT_NE(built->transform().Find("Lid"), nullptr);
        EXPECT_NE(built->GetComponent<FieldProbe>(), nullptr);
    }
    EXPECT_TRUE(later->HasDeferredBuild());  // the original waits for its own activation
    EXPECT_TRUE(h.LinesAt(LogLevel::Error).empty());
}

TEST_F(DeferredInstance, AStandInWhoseTemplateIsGoneStaysBareWithOneErrorLine) {
    GameObject* later = Root("Later");
    ASSERT_NE(later, nullptr);
    h->resources().Clear();
    h.Step();
    later->SetActive(true);
    EXPECT_TRUE(later->ActiveSelf());
    EXPECT_EQ(later->Components().size(), 1u);
    EXPECT_EQ(h.LinesAt(LogLevel::Error),
              (std::vector<std::string>{"Engine::BuildDeferred-> Later: the prefab template is gone"}));
}

// Deferring postpones only what starts hidden: an instance of a prefab saved active (no "active"
// on the entry) is shown at the load, so it is built there, as without "deferred".
TEST(DeferredInstanceOfAnActivePrefab, IsBuiltAtTheLoad) {
    test::RegisterTestComponents();
    test::Harness h{{.assetRoot = test::FixtureRoot()}};
    ASSERT_TRUE(
        SceneLoader::LoadSceneText(h.engine(), "scenes/shown.json",
                                   R"({"objects": [{"prefab": "Items/Crate", "name": "Shown", "deferred": true}]})"));
    std::vector<GameObject*> roots;
    h->RootObjects(roots);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_FALSE(roots[0]->HasDeferredBuild());
    EXPECT_TRUE(roots[0]->ActiveSelf());
    EXPECT_GT(roots[0]->Components().size(), 1u);
}

}  // namespace
}  // namespace apogee

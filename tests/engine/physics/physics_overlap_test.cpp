/*
 * Asks the physics world which colliders a sphere touches and checks the answer for distance,
 * shape, layer, order and freshness. Item places sphere colliders, and Names runs the query and
 * turns the found colliders into object names, so results can be compared as short lists in the
 * order they came. The last test asks through the static facade instead of the world module.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "harness/harness.h"

namespace apogee {
namespace {

constexpr int kItemLayer = 8;

class OverlapTest : public ::testing::Test {
protected:
    // A static sphere of radius 0.5 named `name` at `at`, on `layer`.
    SphereCollider& Item(const std::string& name, Vec3 at, int layer = kItemLayer, bool trigger = true) {
        GameObject& go = h.Create(name);
        go.SetLayer(layer);
        go.transform().SetPosition(at);
        SphereCollider& c = go.AddComponent<SphereCollider>();
        c.SetTrigger(trigger);
        return c;
    }
    std::vector<std::string> Names(Vec3 center, float radius, uint32_t mask = kAllLayers) {
        std::vector<Collider*> found;
        world().OverlapSphere(center, radius, mask, found);
        std::vector<std::string> names;
        for (Collider* c : found) names.push_back(c->gameObject().Name());
        return names;
    }
    PhysicsWorld& world() { return h->Module<PhysicsWorld>(); }

    test::Harness h;
};

TEST_F(OverlapTest, RadiusDecidesWhatIsFoundAndTouchingCounts) {
    struct Case {
        float distance;  // from the query centre to the item's centre
        bool found;
    };
    // The item's radius of 0.5 and the query's 1 reach 1.5 together. These values are exact in
    // floating point, so the touching case is not left to rounding.
    const Case cases[] = {{0.0f, true}, {1.4f, true}, {1.5f, true}, {1.51f, false}, {3.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        SphereCollider& item = Item("item", {c.distance, 0, 0});
        EXPECT_EQ(Names({0, 0, 0}, 1.0f).size(), c.found ? 1u : 0u);
        // Removed so that the next case can find nothing but its own item.
        h->Destroy(item.gameObject());
        h.Step();
    }
}

TEST_F(OverlapTest, BoxesAreFoundByTheirFacesCornersAndInsides) {
    GameObject& go = h.Create("box");
    go.transform().SetEulerAngles({0, 45, 0});  // corners point along x and z
    go.AddComponent<BoxCollider>().SetSize({2, 2, 2});
    const float corner = std::sqrt(2.0f);
    // A side of 2 puts the corner sqrt(2), about 1.414, out along x. A query radius of 0.5 reaches
    // it from 0.49 away and misses it from 0.51.
    EXPECT_EQ(Names({corner + 0.49f, 0, 0}, 0.5f).size(), 1u);
    EXPECT_EQ(Names({corner + 0.51f, 0, 0}, 0.5f).size(), 0u);
    EXPECT_EQ(Names({0, 1.5f, 0}, 0.5f).size(), 1u);  // touching the top face
    // A tiny sphere wholly inside touches no face and still counts.
    EXPECT_EQ(Names({0.1f, 0.1f, 0}, 0.01f).size(), 1u);
}

TEST_F(OverlapTest, LayerMaskSelectsLayers) {
    Item("pickup", {0, 0, 0}, kItemLayer);
    Item("wall", {0.2f, 0, 0}, 0);
    Item("deep", {0.4f, 0, 0}, 31);
    EXPECT_EQ(Names({0, 0, 0}, 1, LayerBit(kItemLayer)), (std::vector<std::string>{"pickup"}));
    EXPECT_EQ(Names({0, 0, 0}, 1, LayerBit(0) | LayerBit(31)), (std::vector<std::string>{"wall", "deep"}));
    // An empty mask selects nothing; it does not stand for every layer.
    EXPECT_EQ(Names({0, 0, 0}, 1, 0).size(), 0u);
    EXPECT_EQ(Names({0, 0, 0}, 1).size(), 3u);
}

TEST_F(OverlapTest, ResultsComeInCreationOrderWhateverTheEnableHistory) {
    SphereCollider& a = Item("a", {0, 0, 0});
    Item("b", {0.1f, 0, 0}, kItemLayer, false);  // solid colliders are found as well
    SphereCollider& c = Item("c", {0.2f, 0, 0});
    a.SetEnabled(false);
    c.gameObject().SetActive(false);
    EXPECT_EQ(Names({0, 0, 0}, 1), (std::vector<std::string>{"b"}));
    // Switched back on in the opposite order: listing by enable time would give b, c, a.
    c.gameObject().SetActive(true);
    a.SetEnabled(true);
    // The first pass checks before a step has run, the later ones that stepping does not reorder.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Names({0, 0, 0}, 1), (std::vector<std::string>{"a", "b", "c"}));
        h.Step();
    }
}

TEST_F(OverlapTest, DestroyedCollidersAreGoneAtOnce) {
    SphereCollider& a = Item("a", {0, 0, 0});
    Item("b", {0, 0, 0});
    h->Destroy(a.gameObject());
    EXPECT_EQ(Names({0, 0, 0}, 1), (std::vector<std::string>{"b"}));
}

TEST_F(OverlapTest, QueriesSeeObjectsWhereTheyAreNowWithoutAStep) {
    SphereCollider& item = Item("item", {10, 0, 0});
    EXPECT_TRUE(Names({0, 0, 0}, 1).empty());
    item.transform().SetPosition({0.5f, 0, 0});
    EXPECT_EQ(Names({0, 0, 0}, 1).size(), 1u);
}

TEST_F(OverlapTest, ChildCollidersFollowParentsScaleAndPosition) {
    GameObject& parent = h.Create("parent");
    parent.transform().SetPosition({5, 0, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& child = h.Create("child", &parent.transform());
    child.transform().SetLocalPosition({1, 0, 0});  // world x = 7, radius 0.5 * 2 = 1
    child.AddComponent<SphereCollider>();
    // The query's radius of 1 and the sphere's scaled radius of 1 reach 2 from x = 7, so the limit
    // is 9. With the radius left unscaled it would be 8.5, and this query would miss.
    EXPECT_EQ(Names({8.9f, 0, 0}, 1).size(), 1u);
    EXPECT_EQ(Names({9.1f, 0, 0}, 1).size(), 0u);
}

TEST_F(OverlapTest, StaticFacadeUsesTheCurrentEngine) {
    Item("item", {0, 0, 0});
    std::vector<Collider*> found;
    // This overload fills a vector and returns the count; the one below returns the vector and can
    // go without a mask. Neither is handed an engine, yet both reach the fixture's.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1, LayerBit(kItemLayer), found), 1);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1).size(), 1u);
}

}  // namespace
}  // namespace apogee

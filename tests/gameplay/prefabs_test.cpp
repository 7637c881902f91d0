// The pieces' prefabs load whole, and carry the tags, layers and colliders the rocket relies on.
#include <gtest/gtest.h>

#include <string>

#include "engine/objects/layers.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scenes/resources.h"
#include "gameplay/min_rocke.h"
#include "gameplay/obstacle_bridge.h"
#include "gameplay/obstacle_gear.h"
#include "gameplay/planet.h"
#include "gameplay/tag_layer.h"
#include "gameplay/target.h"
#include "pieces_fixture.h"

namespace apogee {
namespace {

// Each case gets its own engine, so the captured log holds lines of that prefab alone. The prefab
// is inspected as loaded; it is not placed in a scene or stepped.
TEST(PiecePrefabs, CarryTheirTriggersTagsAndLayers) {
    struct Case {
        const char* path;
        // For the gear and the bridge the trigger sits on a child, so the tag and layer are
        // checked on that child and not on the root.
        const char* trigger;  // the object with the trigger, "" for the root
        std::string_view tag;
        int layer;
    };
    const Case cases[] = {
        {"Prefabs/MiniRocket", "", TagLayer::tagMinRocket, Layers::NameToLayer(TagLayer::layerMinRocket)},
        {"Prefabs/Target", "", TagLayer::tagTarget, 0},
        {"Prefabs/Wall", "", TagLayer::tagObstacleWall, 0},
        {"Prefabs/DangerGround", "", TagLayer::tagObstacleGround, 0},
        {"Prefabs/Gear", "Part", TagLayer::tagObstacleGear, 0},
        {"Prefabs/Bridge", "Part", TagLayer::tagObstacleBridge, 0},
        {"Prefabs/StopMarker", "", TagLayer::tagStopMove, 0},
        {"Prefabs/Planet", "", TagLayer::tagPlanet, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        test::PiecesHarness h;
        GameObject* prefab = h->resources().Load(c.path);
        // On failure the newest log line is printed, since it is the likeliest to tell why the
        // load failed.
        ASSERT_NE(prefab, nullptr) << (h.Log().empty() ? "" : h.Log().back().text);
        Transform* holder = *c.trigger ? prefab->transform().Find(c.trigger) : &prefab->transform();
        ASSERT_NE(holder, nullptr);
        GameObject& go = holder->gameObject();
        EXPECT_EQ(go.Tag(), c.tag);
        EXPECT_EQ(go.Layer(), c.layer);
        // Asked for by the base type, so a box and a sphere serve equally well.
        Collider* collider = go.GetComponent<Collider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_TRUE(collider->IsTrigger());
        // Triggers of the course are static: the rocket's body brings the contacts.
        EXPECT_EQ(go.GetComponentInParent<Rigidbody>(), nullptr);
        // Something to see.
        EXPECT_NE(prefab->GetComponentInChildren<MeshRenderer>(true), nullptr);
        // Only errors fail the case here; a warning during the load would pass.
        EXPECT_TRUE(h.LinesAt(LogLevel::Error).empty());
    }
}

// Puts five prefabs into one scene and looks each up by its root's name. References must lead to
// the placed copy's own parts.
TEST(PiecePrefabs, ReferencesPointIntoTheirOwnParts) {
    test::PiecesHarness h;
    ASSERT_TRUE(h.Place(R"({"prefab": "Prefabs/MiniRocket"}, {"prefab": "Prefabs/Target"}, {"prefab": "Prefabs/Gear"},
                           {"prefab": "Prefabs/Bridge"}, {"prefab": "Prefabs/Planet"})"));
    MinRocke& pickup = h.Get<MinRocke>("MiniRocket");
    ASSERT_TRUE(pickup.locadEffect);
    // A reference that led outside this object would leave the effect behind when the pickup
    // moves.
    EXPECT_TRUE(pickup.locadEffect->transform().IsChildOf(pickup.transform()));
    EXPECT_GT(pickup.moveSpeed, 0);

    Target& target = h.Get<Target>("Target");
    ASSERT_TRUE(target.rocketLR && target.rocketL && target.rocketR);
    // The launch takes the pair's first two children as the boosters.
    EXPECT_EQ(target.rocketLR->GetChild(0), target.rocketL.Get());
    // The order matters as well as the parentage: left must be child 0 and right child 1.
    EXPECT_EQ(target.rocketLR->GetChild(1), target.rocketR.Get());
    EXPECT_EQ(target.rocketLR->Position().x, 0.0f);
    for (const Ref<Transform>& booster : {target.rocketL, target.rocketR})
        EXPECT_FALSE(booster->GetChild(0)->gameObject().ActiveSelf());  // the flames start hidden

    ObstacleGear& gear = h.Get<ObstacleGear>("Gear");
    ASSERT_TRUE(gear.gear);
    // A speed of zero would only draw a warning and leave the part standing still, as a case of
    // the next test shows.
    EXPECT_GT(gear.Speed, 0);
    EXPECT_NE(gear.point1, gear.point2);
    ObstacleBridge& bridge = h.Get<ObstacleBridge>("Bridge");
    ASSERT_TRUE(bridge.bridge);
    EXPECT_GT(bridge.Speed, 0);
    EXPECT_NE(bridge.point1, bridge.point2);

    Planet& planet = h.Get<Planet>("Planet");
    ASSERT_TRUE(planet.flag && planet.celebracteEffect && planet.landPoint);
    // As a descendant the landing point moves along with the planet, wherever a course places it.
    EXPECT_TRUE(planet.landPoint->IsChildOf(planet.transform()));
}

// Pieces placed without the parts they need say so once, naming the class, method and field.
TEST(PieceContent, MissingPartsAreReportedByName) {
    // One badly set up piece, the call that brings out its complaint, and the exact line and level
    // expected in the log.
    struct Case {
        const char* name;
        const char* objects;
        // Null where stepping the scene is enough to get the message; otherwise called once, after
        // the first frame.
        void (*act)(test::PiecesHarness&);
        const char* line;
        LogLevel level;
    };
    // The gear, bridge and wall cases complain while frames run, while the launch pad and the
    // planet do so only when their method is called. The case without speed overrides one field of
    // the Gear prefab, so its moving part is present and only the speed is wrong.
    const Case cases[] = {
        {"a gear without its moving part", R"({"name": "G", "components": [{"type": "ObstacleGear", "Speed": 2}]})",
         nullptr, "ObstacleGear::Move-> gear is null", LogLevel::Error},
        {"a bridge without its moving part", R"({"name": "B", "components": [{"type": "ObstacleBridge", "Speed": 2}]})",
         nullptr, "ObstacleBridge::Move-> bridge is null", LogLevel::Error},
        {"a gear without speed", R"({"prefab": "Prefabs/Gear", "components": [{"type": "ObstacleGear", "Speed": 0}]})",
         nullptr, "ObstacleGear::Move-> Speed is not positive: the part stands still", LogLevel::Warning},
        {"a wall with columns but no block",
         R"({"name": "W", "components": [{"type": "ObstacleWall", "wallCountList": [1, 2]}]})", nullptr,
         "ObstacleWall::Spwaner-> wallPrefab is null", LogLevel::Error},
        {"a launch pad without boosters", R"({"name": "T", "components": [{"type": "Target"}]}, {"name": "Rocket"})",
         [](test::PiecesHarness& h) { h.Get<Target>("T").AddRocketLR(h.Get("Rocket").transform(), 0.8f); },
         "Target::AddRocketLR-> rocketLR is null", LogLevel::Error},
        {"a planet without a flag", R"({"name": "P", "components": [{"type": "Planet"}]})",
         [](test::PiecesHarness& h) { h.Get<Planet>("P").ShowFlag(); }, "Planet::ShowFlag-> flag is null",
         LogLevel::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PiecesHarness h;
        ASSERT_TRUE(h.Place(c.objects));
        // The pieces get their first frame before act calls into them.
        h.Step();
        if (c.act) c.act(h);
        // One second is 60 frames at the default step, so a message repeated every frame would be
        // counted dozens of times instead of once.
        h.StepSeconds(1);
        EXPECT_EQ(h.CountLine(c.line), 1);
        const auto lines = h.LinesAt(c.level);
        // The expected line must also be the only one at its level, which rules out a second
        // complaint with other words.
        EXPECT_EQ(lines.size(), 1u);
    }
    // An empty wall needs no block and says nothing.
    test::PiecesHarness h;
    // Both columns count zero blocks, so the missing wallPrefab is never needed. The whole log
    // must stay empty, not only its errors.
    ASSERT_TRUE(h.Place(R"({"name": "W", "components": [{"type": "ObstacleWall", "wallCountList": [0, 0]}]})"));
    h.Step();
    EXPECT_TRUE(h.Log().empty());
}

}  // namespace
}  // namespace apogee

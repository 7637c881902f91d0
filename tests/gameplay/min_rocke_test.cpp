/*
 * Drives the pick-up prefab through its life: waiting, handed to a rocket by PickUp, flying to an
 * end point on it, then gone, with one PlayerPickUp event heard afterwards. Each test places
 * objects from JSON in a fresh harness, steps frames and reads the outcome from the component's
 * fields, the recorder and the logic root's leaf count. The first test calls PickUp by hand to
 * check exact frame timing, the second lets a running searcher make the calls, and the last two
 * cover a flight with no speed and an object destroyed early.
 */
#include "gameplay/min_rocke.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/objects/layers.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "gameplay/tag_layer.h"
#include "pieces_fixture.h"
#include "runtime/game_even_key.h"

namespace apogee {
namespace {

// Stands in for the rocket's pick-up search until the rocket runs on its own: it runs forward
// and, each frame, hands every pick-up inside its sphere the rocket's node and end point.
class SearchingRocket : public Component {
    APOGEE_COMPONENT(SearchingRocket, Component)
public:
    float speed = 0;
    float radius = 1;
    int found = 0;
    void Update() override {
        // Moving comes before searching, so the sphere is tested at this frame's position rather
        // than the previous one.
        transform().SetLocalPosition(transform().LocalPosition() + Vec3{0, 0, speed * engine().time().DeltaTime()});
        Search();
    }
    void Search() {
        Physics::OverlapSphere(transform().Position(), radius, Layers::GetMask({TagLayer::layerMinRocket}), m_found);
        for (Collider* c : m_found)
            if (c->CompareTag(TagLayer::tagMinRocket)) {
                // Counts hits, not distinct pick-ups: one that could still be found after PickUp
                // would add to this on every frame it stayed in the sphere.
                ++found;
                // The component pointer is used unchecked, so every collider with this tag on this
                // layer must share its object with a MinRocke.
                c->gameObject().GetComponent<MinRocke>()->PickUp(transform(), {0, 0.1f, 0});
            }
    }

private:
    std::vector<Collider*> m_found;
};

// Frames until a flight of `distance` at `speed` arrives: the step reports arrival on the first
// update whose remaining distance is within one frame's travel.
int FramesToArrive(float distance, float speed, float dt) {
    // Starts at 1 because even a flight shorter than one step needs an update to arrive. With
    // distance 1.2, speed 2 and dt 0.25 a step is 0.5: 1.2 leaves 0.7, then 0.2, which is within a
    // step, so the result is 3. The speed must be above zero for a positive distance, or the loop
    // never ends.
    int frames = 1;
    while (distance > speed * dt) {
        distance -= speed * dt;
        ++frames;
    }
    return frames;
}

TEST(MinRocke, FliesIntoTheRocketAndReportsThePickUpAtALaterFrameStart) {
    test::PiecesHarness h;
    ASSERT_TRUE(
        h.Place(R"({"name": "Rocket"}, {"prefab": "Prefabs/MiniRocket", "transform": {"position": [0, 0, 2]}})"));
    h.Recorder().Listen(GameEvenKey::PlayerPickUp);
    h.Step();
    MinRocke& pickup = h.Get<MinRocke>("MiniRocket");
    // Tells when the object is destroyed; after the arrival `pickup` refers to nothing, so the
    // later checks go through this handle or the recorder.
    const Ref<GameObject> pickupObject(pickup.gameObject());
    Transform& rocket = h.Get("Rocket").transform();
    ASSERT_TRUE(pickup.locadEffect);
    EXPECT_TRUE(pickup.locadEffect->ActiveSelf());

    pickup.PickUp(rocket, {0, 0.1f, 0});
    EXPECT_EQ(pickup.transform().Parent(), &rocket);
    EXPECT_TRUE(pickup.m_bIsFly);
    EXPECT_FALSE(pickup.locadEffect->ActiveSelf());
    EXPECT_FALSE(pickup.gameObject().GetComponent<Collider>()->Enabled());

    // The flight is about 2.0025 long, the square root of 4 + 0.01. Taking the speed from the
    // component keeps the forecast right if the prefab's value changes, but the 1/60 must match
    // the harness's step.
    const int frames = FramesToArrive(Distance({0, 0, 2}, {0, 0.1f, 0}), pickup.moveSpeed, 1.0f / 60.0f);
    h.Step(frames - 1);
    ASSERT_TRUE(pickupObject);
    EXPECT_TRUE(pickup.m_bIsFly);
    EXPECT_LT(pickup.transform().LocalPosition().z, 2.0f);
    h.Step();
    EXPECT_FALSE(pickupObject);  // arrived: gone
    EXPECT_EQ(h.Recorder().Count(GameEvenKey::PlayerPickUp), 0);
    const uint64_t arrival = h->time().FrameCount();
    h.Step(2);  // the event waits for a later frame start
    ASSERT_EQ(h.Recorder().Count(GameEvenKey::PlayerPickUp), 1);
    EXPECT_GT(h.Recorder().heard[0].frame, arrival);
    h.Step(30);
    EXPECT_EQ(h.Recorder().Count(GameEvenKey::PlayerPickUp), 1);
    EXPECT_TRUE(h.LinesAt(LogLevel::Error).empty());
}

TEST(MinRocke, ARunningRocketCollectsEveryPickUpOnItsWayOnceEach) {
    test::PiecesHarness h;
    // Three in a cluster (found in the same frame), one further on, one off to the side.
    ASSERT_TRUE(h.Place(R"(
        {"name": "Rocket", "components": []},
        {"prefab": "Prefabs/MiniRocket", "name": "A", "transform": {"position": [0, 0, 4]}},
        {"prefab": "Prefabs/MiniRocket", "name": "B", "transform": {"position": [0.3, 0, 4]}},
        {"prefab": "Prefabs/MiniRocket", "name": "C", "transform": {"position": [-0.3, 0, 4]}},
        {"prefab": "Prefabs/MiniRocket", "name": "D", "transform": {"position": [0, 0, 9]}},
        {"prefab": "Prefabs/MiniRocket", "name": "Aside", "transform": {"position": [4, 0, 6]}})"));
    SearchingRocket& rocket = h.Get("Rocket").AddComponent<SearchingRocket>();
    rocket.speed = 5;
    h.Recorder().Listen(GameEvenKey::PlayerPickUp);
    const Ref<GameObject> aside(h.Get("Aside"));

    // Three seconds at speed 5 cover 15 units, well past D at z = 9, while Aside stays 4 units off
    // the path of a sphere of radius 1.
    h.StepSeconds(3);
    EXPECT_EQ(rocket.found, 4);  // a flying pick-up is never found again
    EXPECT_EQ(h.Recorder().Count(GameEvenKey::PlayerPickUp), 4);
    EXPECT_EQ(h->Find("A"), nullptr);
    EXPECT_EQ(h->Find("D"), nullptr);
    ASSERT_TRUE(aside);
    EXPECT_FALSE(aside->GetComponent<MinRocke>()->m_bIsFly);
    // The cluster arrived together: its three reports came in one frame.
    ASSERT_GE(h.Recorder().heard.size(), 3u);
    // D stands 5 units behind the cluster, a full second of running, so its report cannot be among
    // the first three.
    EXPECT_EQ(h.Recorder().heard[0].frame, h.Recorder().heard[2].frame);
}

TEST(MinRocke, WithoutSpeedItRidesAlongForEverAndAddsNothing) {
    test::PiecesHarness h;
    ASSERT_TRUE(h.Place(R"({"name": "Rocket"},
        {"prefab": "Prefabs/MiniRocket", "transform": {"position": [0, 0, 1]},
         "components": [{"type": "MinRocke", "moveSpeed": 0}]})"));
    h.Recorder().Listen(GameEvenKey::PlayerPickUp);
    h.Step();
    MinRocke& pickup = h.Get<MinRocke>("MiniRocket");
    // With no speed a frame's travel is 0, which never reaches the remaining distance of about 1,
    // so the flight stays open and its local position stays put.
    pickup.PickUp(h.Get("Rocket").transform(), {0, 0.1f, 0});
    h.StepSeconds(2);
    EXPECT_TRUE(pickup.m_bIsFly);
    EXPECT_EQ(pickup.transform().LocalPosition(), (Vec3{0, 0, 1}));
    EXPECT_EQ(h.Recorder().Count(GameEvenKey::PlayerPickUp), 0);
}

TEST(MinRocke, DestroyedWhileFlyingItLeavesTheLogicTreeAndReportsNothing) {
    struct Case {
        const char* name;
        bool pickedUp;
    };
    for (const Case& c : {Case{"waiting", false}, Case{"flying", true}}) {
        SCOPED_TRACE(c.name);
        test::PiecesHarness h;
        ASSERT_TRUE(
            h.Place(R"({"name": "Rocket"}, {"prefab": "Prefabs/MiniRocket", "transform": {"position": [0, 0, 3]}})"));
        h.Recorder().Listen(GameEvenKey::PlayerPickUp);
        h.Step();
        LogicNodeMgr* root = LogicNodeMgr::Instance();
        // Read after the first step, so leaves added while the scene starts are already in the
        // baseline and only the flight can change the count.
        const size_t leavesBefore = root->LeafCount();
        MinRocke& pickup = h.Get<MinRocke>("MiniRocket");
        if (c.pickedUp) pickup.PickUp(h.Get("Rocket").transform(), {0, 0.1f, 0});
        // A waiting pick-up holds no leaf; PickUp adds exactly one, which has to be gone again
        // once the object is destroyed.
        EXPECT_EQ(root->LeafCount(), leavesBefore + (c.pickedUp ? 1u : 0u));
        h->Destroy(pickup.gameObject());
        h.Step(60);
        EXPECT_EQ(root->LeafCount(), leavesBefore);
        EXPECT_EQ(h.Recorder().Count(GameEvenKey::PlayerPickUp), 0);
        EXPECT_TRUE(h.LinesAt(LogLevel::Error).empty());
    }
}

}  // namespace
}  // namespace apogee

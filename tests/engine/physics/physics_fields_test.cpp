/*
 * Checks how physics components travel between text, memory and copies: field values read from a
 * scene, the error for a value that does not fit, and clones of live objects. Load wraps object
 * entries into a scene for the loader, and LastLine gives the log line that explains a failure.
 * The physics world's counts then show which components really joined the simulation.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scenes/instantiate.h"
#include "engine/scenes/scene_loader.h"
#include "harness/harness.h"

namespace apogee {
namespace {

class PhysicsFields : public ::testing::Test {
protected:
    // The loader finds component types by name, so they are registered before a test loads its
    // scene.
    void SetUp() override { RegisterPhysicsComponents(); }

    // Takes the entries of the objects array as raw JSON, separated by commas, and returns whether
    // the scene loaded.
    bool Load(const std::string& objects) {
        return SceneLoader::LoadSceneText(h.engine(), "scenes/physics.json", R"({"objects": [)" + objects + "]}");
    }
    std::string LastLine() const { return h.Log().empty() ? "" : h.Log().back().text; }

    test::Harness h;
};

TEST_F(PhysicsFields, CollidersAndBodiesReadTheirFields) {
    ASSERT_TRUE(Load(R"(
        {"name": "Wall", "components": [
            {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [3, 1, 1.1], "isTrigger": true}]},
        {"name": "Part", "components": [
            {"type": "SphereCollider", "radius": 0.2, "center": [1, 2, 3]},
            {"type": "Rigidbody", "mass": 3, "drag": 0.5, "angularDrag": 2, "useGravity": false,
             "isKinematic": true, "explosionSpin": 45, "angularVelocity": [0, 30, 0]}]})"))
        << LastLine();
    const BoxCollider* box = h->Find("Wall")->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Center(), (Vec3{0, 0.5f, 0}));
    // Exact comparison: the text 1.1 has to become the same float as the literal 1.1f.
    EXPECT_EQ(box->Size(), (Vec3{3, 1, 1.1f}));
    EXPECT_TRUE(box->IsTrigger());
    const SphereCollider* sphere = h->Find("Part")->GetComponent<SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_FLOAT_EQ(sphere->Radius(), 0.2f);
    // The scene leaves isTrigger out for the sphere, so this is the default.
    EXPECT_FALSE(sphere->IsTrigger());
    const Rigidbody* rb = h->Find("Part")->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->Mass(), 3);
    EXPECT_FLOAT_EQ(rb->Drag(), 0.5f);
    EXPECT_FLOAT_EQ(rb->AngularDrag(), 2);
    EXPECT_FALSE(rb->UseGravity());
    EXPECT_TRUE(rb->IsKinematic());
    EXPECT_FLOAT_EQ(rb->ExplosionSpin(), 45);
    EXPECT_EQ(rb->AngularVelocity(), (Vec3{0, 30, 0}));
    // Loaded components join the physics world like added ones.
    EXPECT_EQ(h->Module<PhysicsWorld>().ColliderCount(), 2);
    // Wall has a collider but no Rigidbody, so two colliders come with one body.
    EXPECT_EQ(h->Module<PhysicsWorld>().BodyCount(), 1);
}

TEST_F(PhysicsFields, BadValuesAreReportedWithTheField) {
    EXPECT_FALSE(Load(R"({"name": "Wall", "components": [{"type": "BoxCollider", "size": "big"}]})"));
    EXPECT_NE(LastLine().find("BoxCollider.size"), std::string::npos) << LastLine();
    // The failed load leaves no half-read collider behind in the world.
    EXPECT_EQ(h->Module<PhysicsWorld>().ColliderCount(), 0);
}

TEST_F(PhysicsFields, ClonesCopyTheCurrentValues) {
    GameObject& stage = h.Create("Stage");
    // These values are set in code and stand in no scene text, so the clone has to take them from
    // the live components.
    stage.AddComponent<BoxCollider>().SetSize({1, 0.8f, 1});
    stage.GetComponent<BoxCollider>()->SetTrigger(true);
    Rigidbody& rb = stage.AddComponent<Rigidbody>();
    rb.SetMass(4);
    rb.SetUseGravity(false);
    GameObject* copy = Instantiate(stage);
    ASSERT_NE(copy, nullptr) << LastLine();
    EXPECT_EQ(copy->GetComponent<BoxCollider>()->Size(), (Vec3{1, 0.8f, 1}));
    EXPECT_TRUE(copy->GetComponent<BoxCollider>()->IsTrigger());
    EXPECT_FLOAT_EQ(copy->GetComponent<Rigidbody>()->Mass(), 4);
    EXPECT_FALSE(copy->GetComponent<Rigidbody>()->UseGravity());
    // Stage and its copy: a cloned body joins the world as well.
    EXPECT_EQ(h->Module<PhysicsWorld>().BodyCount(), 2);
}

}  // namespace
}  // namespace apogee

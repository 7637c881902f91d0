#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "harness/harness.h"

namespace apogee {
namespace {

TEST(PhysicsSubSteps, ABodyOfAnySpeedAlongASurfaceTravelsItsStep) {
    // A box resting on a wide slab, pushed along it: the sub-step count is clamped before it
    // becomes an int, so no speed turns it negative (which left the body standing still).
    struct Case {
        float speed;
    };
    const Case cases[] = {{5.0f}, {5e4f}, {3e10f}, {1e11f}, {1e30f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed);
        test::Harness h({.frameStep = 0.02f});
        GameObject& ground = h.Create("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({40, 1, 40});
        GameObject& box = h.Create("Box");
        box.transform().SetPosition({0, 0.25f, 0});
        box.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
        Rigidbody& body = box.AddComponent<Rigidbody>();
        body.SetUseGravity(false);
        h.Step();
        body.SetVelocity({c.speed, 0, 0});
        h.Step();  // one fixed step of 0.02 s
        const float x = box.transform().Position().x;
        EXPECT_TRUE(std::isfinite(x));
        EXPECT_GT(x, c.speed * 0.02f * 0.5f);
        EXPECT_LE(x, c.speed * 0.02f * 1.001f);
    }
}

}  // namespace
}  // namespace apogee

/*
 * Tests the geometry of world shapes without an engine, on spheres and boxes built on the spot.
 * Overlap answers yes or no, Penetration adds the direction and distance that separate the two
 * shapes, and Bounds gives the enclosing axis-aligned box. Many cases lie just to one side of a
 * limit, so a small error in the geometry changes the result.
 */
#include <gtest/gtest.h>

#include "engine/physics/shapes.h"

namespace apogee {
namespace {

// The box takes half extents, so its sides are 1 long.
WorldShape UnitBox(Vec3 at, Vec3 euler = {}) { return WorldShape::Box(at, {0.5f, 0.5f, 0.5f}, Quat::Euler(euler)); }

TEST(PhysicsShapes, OverlapTableAcrossShapePairs) {
    struct Case {
        const char* name;
        WorldShape a, b;
        bool overlap;
    };
    // The sphere centre at 0.75 is about 0.43 from the corner at 0.5, within its radius; at 0.85
    // it is about 0.61 away. The turned boxes are 1.70 apart along the diagonal, more than the 0.5
    // + 0.5 they reach there. The crossed boxes reach 0.707 each along y, 1.414 together, which
    // lies between 1.35 and 1.45.
    const Case cases[] = {
        {"spheres apart", WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({2.01f, 0, 0}, 1), false},
        {"spheres touching", WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({2, 0, 0}, 1), true},
        {"spheres inside", WorldShape::Sphere({0, 0, 0}, 3), WorldShape::Sphere({0.5f, 0, 0}, 0.1f), true},
        {"sphere off a face", WorldShape::Sphere({0.99f, 0, 0}, 0.5f), UnitBox({0, 0, 0}), true},
        {"sphere past a face", WorldShape::Sphere({1.01f, 0, 0}, 0.5f), UnitBox({0, 0, 0}), false},
        {"sphere near a corner", WorldShape::Sphere({0.75f, 0.75f, 0.75f}, 0.5f), UnitBox({0, 0, 0}), true},
        {"sphere beside a corner", WorldShape::Sphere({0.85f, 0.85f, 0.85f}, 0.5f), UnitBox({0, 0, 0}), false},
        {"sphere inside a box", WorldShape::Sphere({0.1f, 0, 0}, 0.1f), UnitBox({0, 0, 0}), true},
        {"boxes touching", UnitBox({0, 0, 0}), UnitBox({1, 0, 0}), true},
        {"boxes apart", UnitBox({0, 0, 0}), UnitBox({1.01f, 0, 0}), false},
        // Bounds overlap, but a diagonal separating axis splits them.
        {"turned boxes apart", UnitBox({0, 0, 0}, {0, 45, 0}), UnitBox({1.2f, 0, 1.2f}, {0, 45, 0}), false},
        {"turned box corner in", UnitBox({0, 0, 0}, {0, 45, 0}), UnitBox({1.15f, 0, 0}), true},
        // Only an edge-edge axis separates these two.
        {"crossed edges apart", UnitBox({0, 0, 0}, {45, 0, 0}), UnitBox({0, 1.45f, 0}, {0, 0, 45}), false},
        {"crossed edges in", UnitBox({0, 0, 0}, {45, 0, 0}), UnitBox({0, 1.35f, 0}, {0, 0, 45}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Overlap(c.a, c.b), c.overlap);
        // Swapping the shapes must not change the answer.
        EXPECT_EQ(Overlap(c.b, c.a), c.overlap);
    }
}

TEST(PhysicsShapes, PenetrationPushesTheFirstShapeOutAlongTheShortestWay) {
    struct Case {
        const char* name;
        WorldShape a, b;
        Vec3 normal;
        float depth;
    };
    const WorldShape ground = WorldShape::Box({0, -0.5f, 0}, {10, 0.5f, 10});
    // The normal is the way to move the first shape, so swapping sphere and ground flips it. A
    // centre 0.1 below the surface with radius 0.2 has to rise 0.3. The box at the wall side spans
    // the ground's full height, so moving 0.1 sideways is shorter than going up or down.
    const Case cases[] = {
        {"box sunk into ground", UnitBox({3, 0.4f, 2}), ground, {0, 1, 0}, 0.1f},
        {"sphere sunk into ground", WorldShape::Sphere({0, 0.25f, 0}, 0.5f), ground, {0, 1, 0}, 0.25f},
        {"ground under a sphere", ground, WorldShape::Sphere({0, 0.25f, 0}, 0.5f), {0, -1, 0}, 0.25f},
        {"sphere centre inside", WorldShape::Sphere({0, -0.1f, 0}, 0.2f), ground, {0, 1, 0}, 0.3f},
        {"spheres", WorldShape::Sphere({1.5f, 0, 0}, 1), WorldShape::Sphere({0, 0, 0}, 1), {1, 0, 0}, 0.5f},
        {"box against a wall side", UnitBox({-10.4f, -0.5f, 0}), ground, {-1, 0, 0}, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 n;
        // The negative start value gives it away if Penetration leaves the depth unset.
        float depth = -1;
        ASSERT_TRUE(Penetration(c.a, c.b, n, depth));
        EXPECT_NEAR(n.x, c.normal.x, 1e-5f);
        EXPECT_NEAR(n.y, c.normal.y, 1e-5f);
        EXPECT_NEAR(n.z, c.normal.z, 1e-5f);
        EXPECT_NEAR(depth, c.depth, 1e-5f);
    }
}

TEST(PhysicsShapes, BoundsCoverTurnedBoxes) {
    const Aabb b = UnitBox({1, 2, 3}, {0, 45, 0}).Bounds();
    const float r = std::sqrt(0.5f);
    // Turned by 45, the box reaches sqrt(0.5) along x and z instead of 0.5, while its height is
    // unchanged.
    EXPECT_NEAR(b.min.x, 1 - r, 1e-5f);
    EXPECT_NEAR(b.max.z, 3 + r, 1e-5f);
    EXPECT_NEAR(b.min.y, 1.5f, 1e-5f);
    // The smallest half extent belongs to the box itself, so turning it makes no difference.
    EXPECT_NEAR(UnitBox({}, {30, 60, 10}).MinHalfExtent(), 0.5f, 1e-6f);
    EXPECT_EQ(WorldShape::Sphere({}, 2).Bounds().max, (Vec3{2, 2, 2}));
}

}  // namespace
}  // namespace apogee

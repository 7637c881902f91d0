/*
 * Pins down how transforms turn angles into rotations, carry points through a parent chain and
 * keep their children in order. The rotation test fixes the axis conventions that the hand-worked
 * numbers of the later tests depend on. The hierarchy tests build small trees through the harness,
 * set values in world or local space and read them back, often in the other space, so that the
 * conversions both ways have to agree.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "harness/harness.h"

namespace apogee {
namespace {

// Angles compare on the circle: 359.9995 is next to 0.
void ExpectAnglesNear(Vec3 a, Vec3 b, float tol) {
    // Compares axis by axis, so a different set of angles for the same rotation fails. For
    // 359.9995 against 0 the remainder is -0.0005, where plain subtraction would report almost a
    // full turn.
    for (int i = 0; i < 3; ++i) {
        const float d = std::fabs(std::remainder(a[i] - b[i], 360.0f));
        EXPECT_LE(d, tol) << "axis " << i << ": " << a[i] << " vs " << b[i];
    }
}

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Transform, EulerAnglesRoundTripAndFollowTheAxisConventions) {
    // Angles already in 0..360 and away from the +-90 pitch singularity come back unchanged.
    const Vec3 angles[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 200, 300}, {350, 1, 2}, {80, 90, 180}};
    for (Vec3 a : angles) {
        SCOPED_TRACE(testing::Message() << a.x << "," << a.y << "," << a.z);
        ExpectAnglesNear(Quat::Euler(a).ToEuler(), a, 2e-3f);
    }
    // y up, z forward, x right; positive pitch looks down; yaw 90 turns forward to the right.
    ExpectNear(Quat::Euler({90, 0, 0}) * Vec3::Forward(), {0, -1, 0});
    ExpectNear(Quat::Euler({0, 90, 0}) * Vec3::Forward(), {1, 0, 0});
    ExpectNear(Quat::Euler({0, 0, 90}) * Vec3::Right(), {0, 1, 0});
    // Applied z, then x, then y.
    const Quat zxy = Quat::Euler({0, 90, 0}) * Quat::Euler({90, 0, 0}) * Quat::Euler({0, 0, 90});
    // In the product above the rightmost rotation acts first. (1, 2, 3) becomes (-2, 1, 3) after
    // z, (-2, -3, 1) after x and (1, -3, 2) after y; the reverse order would end at (-1, 3, 2).
    const Quat combined = Quat::Euler({90, 90, 90});
    ExpectNear(zxy * Vec3{1, 2, 3}, combined * Vec3{1, 2, 3});
    // Exact near the pitch singularity too.
    ExpectAnglesNear(Quat::Euler({90, 0, 0}).ToEuler(), {90, 0, 0}, 1e-3f);
    // Near straight down a tiny change in the rotation moves the recovered angles much more, hence
    // the looser tolerance.
    ExpectAnglesNear(Quat::Euler({89.9f, 30, 0}).ToEuler(), {89.9f, 30, 0}, 2e-2f);
    ExpectAnglesNear(Quat::Euler({270, 0, 0}).ToEuler(), {270, 0, 0}, 1e-3f);
    // Negative and large inputs are normalised to 0..360.
    ExpectAnglesNear(Quat::Euler({-30, 0, 0}).ToEuler(), {330, 0, 0}, 2e-3f);
    ExpectAnglesNear(Quat::Euler({0, 725, 0}).ToEuler(), {0, 5, 0}, 2e-3f);
}

TEST(Transform, WorldAndLocalConvertBothWaysThroughAChain) {
    test::Harness h;
    GameObject& a = h.Create("A");
    GameObject& b = h.Create("B", &a.transform());
    GameObject& c = h.Create("C", &b.transform());
    a.transform().SetLocalPosition({1, 2, 3});
    a.transform().SetLocalEulerAngles({0, 90, 0});
    a.transform().SetLocalScale({2, 2, 2});
    b.transform().SetLocalPosition({0, 0, 1});  // one unit forward of A = +x in the world, scaled 2
    ExpectNear(b.transform().Position(), {3, 2, 3});
    ExpectNear(b.transform().Forward(), {1, 0, 0});
    // Setting a world position under a turned and scaled parent has to undo both: the offset from
    // B is (7, -2, -3), which becomes (1.5, -1, 3.5) in B's space.
    c.transform().SetPosition({10, 0, 0});
    ExpectNear(c.transform().Position(), {10, 0, 0});
    ExpectNear(b.transform().TransformPoint(c.transform().LocalPosition()), {10, 0, 0});
    const Vec3 local = a.transform().InverseTransformPoint({5, 5, 5});
    ExpectNear(a.transform().TransformPoint(local), {5, 5, 5});
    ExpectNear(c.transform().LossyScale(), {2, 2, 2});
    c.transform().SetEulerAngles({0, 0, 0});
    ExpectNear(c.transform().Forward(), {0, 0, 1});
    // A already turns C by 90 about y, so a world yaw of 0 needs a local yaw of -90, which is 270.
    ExpectAnglesNear(c.transform().LocalEulerAngles(), {0, 270, 0}, 2e-3f);
}

TEST(Transform, SetParentKeepsWorldValuesOrLocalValues) {
    test::Harness h;
    GameObject& parent = h.Create("P");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 180, 0});
    parent.transform().SetLocalScale({2, 1, 1});
    GameObject& child = h.Create("C");
    child.transform().SetPosition({1, 2, 3});
    child.transform().SetEulerAngles({0, 30, 0});

    ASSERT_TRUE(child.transform().SetParent(&parent.transform(), true));
    ExpectNear(child.transform().Position(), {1, 2, 3});
    ExpectAnglesNear(child.transform().EulerAngles(), {0, 30, 0}, 2e-3f);
    // The parent stretches x by 2, so the child's local scale has to make up for it.
    ExpectNear(child.transform().LossyScale(), {1, 1, 1});

    GameObject& other = h.Create("O");
    other.transform().SetLocalPosition({1, 2, 3});
    ASSERT_TRUE(other.transform().SetParent(&parent.transform(), false));
    ExpectNear(other.transform().LocalPosition(), {1, 2, 3});
    // Local (1, 2, 3) is stretched to (2, 2, 3), turned by 180 to (-2, 2, -3) and then moved by 10
    // along x.
    ExpectNear(other.transform().Position(), {8, 2, -3});

    // A parent that would make a cycle is refused and nothing changes.
    EXPECT_FALSE(parent.transform().SetParent(&child.transform()));
    EXPECT_EQ(parent.transform().Parent(), nullptr);
}

TEST(Transform, ChildOrderIndexAndFind) {
    test::Harness h;
    GameObject& root = h.Create("Root");
    GameObject& a = h.Create("A", &root.transform());
    GameObject& b = h.Create("B", &root.transform());
    GameObject& c = h.Create("C", &root.transform());
    h.Create("Deep", &b.transform());
    // Deep is a grandchild and is not counted.
    EXPECT_EQ(root.transform().ChildCount(), 3);
    EXPECT_EQ(b.transform().GetSiblingIndex(), 1);
    // The order goes from A, B, C to C, A, B here, and to C, B, A once A is made last.
    c.transform().SetAsFirstSibling();
    EXPECT_EQ(root.transform().GetChild(0), &c.transform());
    EXPECT_EQ(a.transform().GetSiblingIndex(), 1);
    a.transform().SetAsLastSibling();
    EXPECT_EQ(root.transform().GetChild(2), &a.transform());
    EXPECT_EQ(root.transform().GetChild(3), nullptr);
    EXPECT_EQ(root.transform().Find("B/Deep")->gameObject().Name(), "Deep");
    EXPECT_EQ(root.transform().Find("B/Nope"), nullptr);
    // Moving under an inactive parent deactivates in the hierarchy.
    b.SetActive(false);
    a.transform().SetParent(&b.transform());
    // A itself was not switched off; the inactive state comes from B above it.
    EXPECT_FALSE(a.ActiveInHierarchy());
}

}  // namespace
}  // namespace apogee

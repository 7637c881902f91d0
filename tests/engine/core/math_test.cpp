#include "engine/core/math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "harness/harness.h"

namespace apogee {
namespace {

// Angles around the pitch singularity, where the decomposition has the least to work with, and
// the gimbal cases themselves (pitch exactly +-90, where yaw and roll turn about one axis).
const Vec3 kAngles[] = {{-89.999f, 90, 90},  {89.9f, 30, 0},     {-89.9f, 200, 45}, {89.99f, 10, 170},
                        {-89.99f, 300, 300}, {89.999f, 45, 45},  {-89.999f, 0, 0},  {89.9999f, 90, 90},
                        {-89.9999f, 17, 83}, {89.9999f, 0, 180}, {90, 0, 0},        {90, 30, 0},
                        {90, 0, 30},         {90, 45, 45},       {-90, 0, 0},       {-90, 120, 60},
                        {270, 10, 20},       {450, 5, 5},        {0, 0, 0},         {30, 60, 90},
                        {10, 200, 300},      {179.9f, 0, 359.9f}};

// How far the rotation rebuilt from angles moves unit vectors away from the original: the
// largest distance over the three axes and a diagonal.
float Spread(Quat original, Quat rebuilt) {
    const Vec3 probes[] = {Vec3::Right(), Vec3::Up(), Vec3::Forward(), Vec3{1, 1, 1}.Normalized()};
    float worst = 0;
    for (Vec3 v : probes) worst = std::max(worst, Distance(original * v, rebuilt * v));
    return worst;
}

TEST(EulerAngles, AnglesReadBackRebuildTheSameRotationNearAndAtThePitchSingularity) {
    for (Vec3 a : kAngles) {
        SCOPED_TRACE(testing::Message() << "angles " << a.x << ", " << a.y << ", " << a.z);
        const Quat q = Quat::Euler(a);
        const Vec3 back = q.ToEuler();
        EXPECT_LT(Spread(q, Quat::Euler(back)), 1e-5f) << "read back " << back.x << ", " << back.y << ", " << back.z;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
}

TEST(EulerAngles, TransformWorldAndLocalAnglesRebuildTheSamePose) {
    test::Harness h;
    GameObject& parent = h.Create("Parent");
    parent.transform().SetLocalEulerAngles({20, 35, -10});
    GameObject& child = h.Create("Child", &parent.transform());
    GameObject& rootCopy = h.Create("RootCopy");
    GameObject& localCopy = h.Create("LocalCopy", &parent.transform());
    for (Vec3 a : kAngles) {
        SCOPED_TRACE(testing::Message() << "angles " << a.x << ", " << a.y << ", " << a.z);
        // World angles: the child is set in the world under a rotated parent, read back, and a
        // root object given the angles read points the same way.
        child.transform().SetEulerAngles(a);
        rootCopy.transform().SetEulerAngles(child.transform().EulerAngles());
        EXPECT_LT(Spread(Quat::Euler(a), rootCopy.transform().Rotation()), 1e-5f);
        // Local angles: read back and given to a sibling, which then points the same way.
        child.transform().SetLocalEulerAngles(a);
        localCopy.transform().SetLocalEulerAngles(child.transform().LocalEulerAngles());
        EXPECT_LT(Spread(child.transform().Rotation(), localCopy.transform().Rotation()), 1e-5f);
    }
}

}  // namespace
}  // namespace apogee

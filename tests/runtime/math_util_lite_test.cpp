/*
 * Checks the static helpers of MathUtilLite against fixed tables and hand-worked values, from
 * number and time texts through geometry, motion and chance to the clock and colours. The tests
 * share no state of their own, and most compare a returned value directly. The chance test is the
 * exception in how it is set up: it seeds the global random generator first, so its counts repeat
 * from run to run. Float results are compared exactly where the helper promises an exact value,
 * and with a small tolerance elsewhere.
 */
#include "runtime/math_util_lite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/random.h"

namespace apogee {
namespace {

using M = MathUtilLite;

// The limits are exclusive: 1000 stays plain and 1001 becomes "1.0K". The unit is chosen before
// rounding, so 999950 reads "1000.0K" and does not move up to M. Negative numbers get no unit. The
// smallest int is written as a subtraction because 2147483648 does not fit an int literal.
TEST(MathUtilLiteFormat, FormatNumTable) {
    const struct {
        int num;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1000"},
        {1001, "1.0K"},
        {1050, "1.1K"},  // seven-digit decimal 1.050000 rounds half up
        {1500, "1.5K"},
        {999949, "999.9K"},
        {999950, "1000.0K"},
        {1000000, "1000.0K"},
        {1000001, "1.0M"},
        {2345678, "2.3M"},
        {1000000000, "1000.0M"},
        {1000000001, "1.0B"},
        {1500000000, "1.5B"},
        {2147483647, "2.1B"},
        {-5000, "-5000"},
        {-2147483647 - 1, "-2147483648"},
    };
    for (const auto& c : cases) EXPECT_EQ(M::FormatNum(c.num), c.text) << c.num;
}

// Minutes are not carried into hours, so 6000 gives "100:00". Division and remainder both truncate
// towards zero, so -125 splits into -2 and -5 and each part shows its own sign.
TEST(MathUtilLiteFormat, FormatTimeTable) {
    const struct {
        int num;
        const char* text;
    } cases[] = {
        {0, "00:00"}, {59, "00:59"}, {60, "01:00"}, {125, "02:05"}, {6000, "100:00"}, {-125, "-02:-05"},
    };
    for (const auto& c : cases) EXPECT_EQ(M::FormatTime(c.num), c.text) << c.num;
}

TEST(MathUtilLiteGeometry, ConstantsHaveTheirFloatValues) {
    // COS_60 is the float just below 0.5, not 0.5 itself.
    EXPECT_EQ(M::COS_60, std::nextafter(0.5f, 0.0f));
    EXPECT_LT(M::COS_60, 0.5f);
    EXPECT_EQ(M::ONE_DIV_PI, static_cast<float>(1.0 / 3.14159265358979323846));
    EXPECT_EQ(M::EPSILON, 0.001f);
    EXPECT_EQ(M::AxisX, (Vec3{1, 0, 0}));
    EXPECT_EQ(M::AxisY, (Vec3{0, 1, 0}));
    EXPECT_EQ(M::AxisZ, (Vec3{0, 0, 1}));
    EXPECT_EQ(M::AxisX2D, (Vec2{1, 0}));
    EXPECT_EQ(M::AxisY2D, (Vec2{0, 1}));
}

TEST(MathUtilLiteGeometry, AnglesAndDistances) {
    const Vec3 origin{1, 2, 3};
    // The height difference of 9 must be ignored; only x = 0 and z = 1 count, which is 90 degrees
    // from the x axis towards z.
    EXPECT_FLOAT_EQ(M::GetAngleXZ(origin, origin + Vec3{0, 9, 1}), 90.0f);
    EXPECT_FLOAT_EQ(M::GetAngleXZ(origin, origin + Vec3{-1, 0, 0}), 180.0f);
    // A plain atan2 of -0.0 and -1 gives minus pi, so the sign of a zero z must not reach the
    // result.
    EXPECT_FLOAT_EQ(M::GetAngleXZ(Vec3{0, 0, 0}, Vec3{-1, 0, -0.0f}), 180.0f) << "never -180";
    EXPECT_FLOAT_EQ(M::GetAngleXZ(origin, origin + Vec3{1, 0, -1}), -45.0f);
    EXPECT_FLOAT_EQ(M::GetAngleXY(origin, origin + Vec3{0, 1, 7}), 90.0f);
    EXPECT_FLOAT_EQ(M::GetAngleXY(origin, origin + Vec3{1, 1, 0}), 45.0f);

    const Vec3 a{1, 2, 3};
    const Vec3 b{4, 6, 15};
    // The differences are 3, 4 and 12: 9 + 16 + 144 = 169, whose root is 13. Without z it is 5,
    // without y the root of 153.
    EXPECT_FLOAT_EQ(M::Distance(a, b), 13.0f);
    EXPECT_FLOAT_EQ(M::DistancePow(a, b), 169.0f);
    EXPECT_FLOAT_EQ(M::DistanceXY(a, b), 5.0f);
    EXPECT_FLOAT_EQ(M::DistanceXZ(a, b), std::sqrt(9.0f + 144.0f));
    EXPECT_FLOAT_EQ(M::Distance(Vec2{0, 0}, Vec2{3, 4}), 5.0f);
    EXPECT_FLOAT_EQ(M::DistancePow(Vec2{0, 0}, Vec2{3, 4}), 25.0f);
}

TEST(MathUtilLiteGeometry, NormalizeScalesInPlaceAndLeavesZeroAlone) {
    Vec3 v{0, 3, 4};
    EXPECT_FLOAT_EQ(M::Normalize(v), 5.0f);
    EXPECT_FLOAT_EQ(v.y, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    Vec3 zero{};
    EXPECT_EQ(M::Normalize(zero), 0.0f);
    EXPECT_EQ(zero, Vec3{});
}

TEST(MathUtilLiteMotion, TryToMoveToPosWithSpeedTable) {
    const struct {
        const char* name;
        Vec3 dest, cur;
        float speed, time;
        Vec3 expected;
        bool arrive;
    } cases[] = {
        {"step short of the target", {10, 0, 0}, {0, 0, 0}, 2.0f, 0.5f, {1, 0, 0}, false},
        {"step of exactly the distance", {3, 4, 0}, {0, 0, 0}, 5.0f, 1.0f, {3, 4, 0}, true},
        {"step past the target", {0, 0, 2}, {0, 0, 0}, 10.0f, 1.0f, {0, 0, 2}, true},
        {"speed zero", {5, 5, 5}, {1, 2, 3}, 0.0f, 1.0f, {1, 2, 3}, false},
        {"already there", {1, 2, 3}, {1, 2, 3}, 0.0f, 0.0f, {1, 2, 3}, true},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so a call that leaves the flag unwritten
        // fails.
        bool arrive = !c.arrive;
        const Vec3 got = M::TryToMoveToPosWithSpeed(c.dest, c.cur, c.speed, c.time, arrive);
        EXPECT_EQ(arrive, c.arrive) << c.name;
        EXPECT_FLOAT_EQ(got.x, c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(got.y, c.expected.y) << c.name;
        EXPECT_FLOAT_EQ(got.z, c.expected.z) << c.name;
        if (c.arrive) {
            EXPECT_EQ(got, c.dest) << c.name << ": arrival returns dest exactly";
        }
    }
}

TEST(MathUtilLiteChance, IsEqualFloatIsStrict) {
    // The difference equals the tolerance of 0.5, and that does not count as equal.
    EXPECT_FALSE(M::IsEqualFloat(1.0f, 1.5f, 0.5f));
    EXPECT_TRUE(M::IsEqualFloat(1.0f, 1.4f, 0.5f));
    EXPECT_TRUE(M::IsEqualFloat(-1.0f, -1.0f, M::EPSILON));
}

TEST(MathUtilLiteChance, GuessFollowsTheProbability) {
    Random::Global().InitState(1234);
    int hits = 0;
    for (int i = 0; i < 1000; ++i) {
        EXPECT_FALSE(M::Guess(0.0f));
        EXPECT_FALSE(M::Guess(-1.0f));
        if (M::Guess(0.5f)) ++hits;
    }
    // About 500 hits are expected with a standard deviation near 16, so these limits are very
    // wide.
    EXPECT_GT(hits, 350);
    EXPECT_LT(hits, 650);
    int sure = 0;
    for (int i = 0; i < 1000; ++i)
        if (M::Guess(1.0f)) ++sure;
    EXPECT_GE(sure, 999);  // only a draw of exactly 0 fails
}

TEST(MathUtilLiteTime, TimeStampIsTheSystemClockInMilliseconds) {
    using namespace std::chrono;
    // The clock is read on both sides of the call, so the stamp is checked without assuming how
    // long the call takes.
    const int64_t before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const int64_t stamp = M::GetTimeStamp();
    const int64_t after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after + 1);               // rounded to the nearest millisecond
    EXPECT_GT(stamp, int64_t{1600000000000});  // after September 2020: milliseconds since 1970
}

TEST(MathUtilLiteColour, HexTextsBothWays) {
    EXPECT_EQ(M::Color16ToColor("#FF0000"), (Color{1, 0, 0, 1}));
    // The optional last pair is alpha: hex 80 is 128 of 255. Without it alpha is 1, and a text
    // that cannot be read gives zero for all four channels, alpha included.
    EXPECT_EQ(M::Color16ToColor("#00FF0080").a, 128.0f / 255.0f);
    EXPECT_EQ(M::Color16ToColor("not a colour"), (Color{0, 0, 0, 0}));
    EXPECT_EQ(M::Color16ToColor(""), (Color{0, 0, 0, 0}));
    // The way back drops alpha and writes no leading #.
    EXPECT_EQ(M::ColorToColor16(Color{1, 0, 0, 0.2f}), "FF0000");
    EXPECT_EQ(M::ColorToColor16(Color{0, 1, 1, 1}), "00FFFF");
}

// Has no engine base class, so ProjectToScreen must accept any type with this member. The point
// (1, 2, 3) maps to 1 * 10 + 360 = 370 and 2 * 10 + 640 = 660, and the depth of 99 is discarded.
struct FakeCamera {
    Vec3 WorldToScreenPoint(Vec3 p) const { return {p.x * 10 + 360, p.y * 10 + 640, 99}; }
};

TEST(MathUtilLiteColour, ProjectToScreenDropsTheDepth) {
    EXPECT_EQ(M::ProjectToScreen(FakeCamera{}, Vec3{1, 2, 3}), (Vec2{370, 660}));
}

}  // namespace
}  // namespace apogee

/*
 * Checks the animation curve from key storage through tangents and evaluation to reading one from
 * JSON. Most tests build a curve, often with Auto, and compare Evaluate or the stored keys with
 * values worked out by hand. The last test goes through the field description instead: CurveHolder
 * registers its curve in a FieldList, and the list fills a holder from parsed text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/curve/animation_curve.h"
#include "engine/scenes/field_list.h"
#include "engine/scenes/fields.h"
#include "engine/scenes/json_text.h"
#include "engine/tween/ease.h"

namespace apogee {
namespace {

// Slope of the curve just left and just right of `t`.
float LeftSlope(const AnimationCurve& c, float t) { return (c.Evaluate(t) - c.Evaluate(t - 1e-3f)) / 1e-3f; }
float RightSlope(const AnimationCurve& c, float t) { return (c.Evaluate(t + 1e-3f) - c.Evaluate(t)) / 1e-3f; }

// Adds keys by time and value alone, which leaves their tangents to the curve. Brace-initialised
// curves in the tests below give time, value, in tangent and out tangent instead.
AnimationCurve Auto(std::initializer_list<std::pair<float, float>> points) {
    AnimationCurve c;
    for (auto [t, v] : points) c.AddKey(t, v);
    return c;
}

TEST(AnimationCurve, PassesThroughEveryKey) {
    const AnimationCurve c = Auto({{0, 0}, {0.3f, 2}, {0.5f, -1}, {1.2f, 4}, {2, 4}});
    for (const Keyframe& k : c.Keys()) EXPECT_FLOAT_EQ(c.Evaluate(k.time), k.value) << k.time;
}

TEST(AnimationCurve, KeysAreKeptInTimeOrderAndTimesAreUnique) {
    AnimationCurve c;
    // AddKey returns the index where the key landed: time 0 goes in front of time 1, and 0.5 lands
    // between them at 1. A time already taken gives -1 and leaves the old value, 3, in place.
    EXPECT_EQ(c.AddKey(1, 10), 0);
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(0.5f, 3), 1);
    EXPECT_EQ(c.AddKey(0.5f, 99), -1);
    ASSERT_EQ(c.Length(), 3);
    EXPECT_EQ(c[1].value, 3);
    EXPECT_EQ(c.StartTime(), 0);
    EXPECT_EQ(c.EndTime(), 1);
}

TEST(AnimationCurve, AutomaticTangentsAreSmoothAndFollowNeighbours) {
    AnimationCurve c = Auto({{0, 0}, {1, 2}, {3, 0}});
    // Interior: mean of the slopes 2 and -1; ends: the one slope they have.
    EXPECT_FLOAT_EQ(c[1].inTangent, 0.5f);
    EXPECT_FLOAT_EQ(c[1].outTangent, 0.5f);
    EXPECT_FLOAT_EQ(c[0].outTangent, 2.0f);
    EXPECT_FLOAT_EQ(c[2].inTangent, -1.0f);
    EXPECT_NEAR(LeftSlope(c, 1), RightSlope(c, 1), 0.01f);  // no kink at the key

    c.AddKey(2, 5);  // the neighbours of a new key take it into account
    // The values at times 0 to 3 are now 0, 2, 5, 0, so the slopes are 2, 3 and -5. Key 1 takes
    // the mean of the first two, and the last key has only the -5.
    EXPECT_FLOAT_EQ(c[1].outTangent, 0.5f * (2.0f + 3.0f));
    EXPECT_FLOAT_EQ(c[3].inTangent, -5.0f);
    c.RemoveKey(2);
    EXPECT_FLOAT_EQ(c[1].outTangent, 0.5f);
}

TEST(AnimationCurve, ExplicitTangentsStayAsGiven) {
    AnimationCurve c{{0, 0, 0, 0}, {1, 1, 0, 0}};
    // The new key has no tangents of its own, so it gets the mean of the slopes beside it, both
    // 0.5 / 0.5 = 1. Its neighbours were given flat tangents and must not be recomputed.
    c.AddKey(0.5f, 0.5f);
    EXPECT_EQ(c[0].outTangent, 0);
    EXPECT_EQ(c[2].inTangent, 0);
    EXPECT_FLOAT_EQ(c[1].outTangent, 1.0f);
    // Smoothing replaces the given tangent of key 0 with the slope to its only neighbour, 1.
    c.SmoothTangents(0);
    EXPECT_FLOAT_EQ(c[0].outTangent, 1.0f);
}

TEST(AnimationCurve, HermiteSegmentsBetweenKeys) {
    struct Case {
        const char* name;
        AnimationCurve curve;
        float time;
        float value;
    };
    // Smoothstep at 0.25 is 3 * 0.0625 - 2 * 0.015625 = 0.15625. The linear case falls from 10 at
    // time 1 by 5 per unit, so 2.5 is left at time 2.5. An infinite out tangent holds the key's
    // value right up to the next key.
    const Case cases[] = {
        {"two automatic keys: a line", Auto({{0, 1}, {2, 5}}), 0.5f, 2},
        {"flat ends: smoothstep", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"flat ends, midpoint", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"linear helper", AnimationCurve::Linear(1, 10, 3, 0), 2.5f, 2.5f},
        {"constant", AnimationCurve::Constant(0, 1, 7), 0.3f, 7},
        // h10 * dt * m0 at s = 0.5 is 0.125 * 2 * 4 = 1 above the smoothstep of 0 -> 0.
        {"steep start over a long segment", AnimationCurve{{0, 0, 0, 4}, {2, 0, 0, 0}}, 1, 1},
        {"step", AnimationCurve{{0, 3, 0, std::numeric_limits<float>::infinity()}, {1, 9, 0, 0}}, 0.99f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.value, 1e-5f);
    }
}

TEST(AnimationCurve, EmptyAndSingleKeyCurves) {
    AnimationCurve c;
    EXPECT_EQ(c.Evaluate(3), 0);
    c.AddKey(1, 4);
    // One key spans no time, so there is no period to loop over; the curve must still give the
    // key's value on both sides.
    c.SetPostWrapMode(WrapMode::Loop);
    for (float t : {-5.0f, 1.0f, 8.0f}) EXPECT_EQ(c.Evaluate(t), 4);
}

TEST(AnimationCurve, WrapModesBeforeAndAfterTheKeys) {
    struct Case {
        WrapMode mode;
        float time;
        float value;
    };
    // A straight line from (1, 0) to (3, 2): value = time - 1 inside.
    const Case post[] = {
        {WrapMode::Once, 3.5f, 2},        {WrapMode::Clamp, 100, 2},        {WrapMode::ClampForever, 4, 2},
        {WrapMode::Default, 4, 2},        {WrapMode::Loop, 3.5f, 0.5f},     {WrapMode::Loop, 5, 0},
        {WrapMode::Loop, 6.25f, 1.25f},   {WrapMode::PingPong, 3.5f, 1.5f}, {WrapMode::PingPong, 5, 0},
        {WrapMode::PingPong, 5.5f, 0.5f}, {WrapMode::PingPong, 8, 1},
    };
    // Times before the first key fold the same way backwards: Loop at 0.5 is 0.5 before the start,
    // so it reads 1.5 into the span of 2. PingPong at -1.5 is 2.5 before it, which mirrors to 4 -
    // 2.5 = 1.5.
    const Case pre[] = {
        {WrapMode::Once, 0, 0},           {WrapMode::Loop, 0.5f, 1.5f},      {WrapMode::Loop, -1, 0},
        {WrapMode::PingPong, 0.5f, 0.5f}, {WrapMode::PingPong, -1.5f, 1.5f},
    };
    // The keys span 2, so Loop at 6.25 is 5.25 past the start and leaves 1.25. PingPong repeats
    // every 4: at 3.5 it is 2.5 in, on the way back, giving 4 - 2.5 = 1.5.
    for (const Case& c : post) {
        SCOPED_TRACE(testing::Message() << "post " << static_cast<int>(c.mode) << " at " << c.time);
        AnimationCurve curve = Auto({{1, 0}, {3, 2}});
        curve.SetPostWrapMode(c.mode);
        curve.SetPreWrapMode(WrapMode::Loop);  // never consulted after the end
        EXPECT_NEAR(curve.Evaluate(c.time), c.value, 1e-5f);
    }
    for (const Case& c : pre) {
        SCOPED_TRACE(testing::Message() << "pre " << static_cast<int>(c.mode) << " at " << c.time);
        AnimationCurve curve = Auto({{1, 0}, {3, 2}});
        curve.SetPreWrapMode(c.mode);
        // Loop on the far side would show if it were used here: Once at time 0 would then give 1
        // instead of 0.
        curve.SetPostWrapMode(WrapMode::Loop);
        EXPECT_NEAR(curve.Evaluate(c.time), c.value, 1e-5f);
    }
}

TEST(AnimationCurve, CurveBuiltFromEaseSamplesFollowsTheEase) {
    // As the curve animation builds its curve: 101 evenly spaced samples with smooth tangents.
    for (Ease ease : {Ease::OutQuad, Ease::InOutExpo, Ease::OutBack}) {
        SCOPED_TRACE(static_cast<int>(ease));
        AnimationCurve c;
        for (int i = 0; i <= 100; ++i)
            c.AddKey(static_cast<float>(i) / 100.0f, EaseValue(ease, static_cast<float>(i) / 100.0f));
        for (int i = 0; i < 1000; ++i) {
            // The half step keeps t off the keys, which sit at whole hundredths, so the
            // interpolation between samples is what gets measured.
            const float t = (static_cast<float>(i) + 0.5f) / 1000.0f;
            EXPECT_NEAR(c.Evaluate(t), EaseValue(ease, t), 2e-3f) << t;
        }
        EXPECT_EQ(c.Evaluate(1.01f), 1.0f);  // once: holds the last key
    }
}

TEST(AnimationCurve, MoveKeyKeepsOrderAndRefusesTakenTimes) {
    AnimationCurve c = Auto({{0, 0}, {1, 1}, {2, 0}});
    // Moving the first key to time 3 takes it past the other two, and the return value is its new
    // index.
    EXPECT_EQ(c.MoveKey(0, {3, 5, 0, 0}), 2);
    EXPECT_EQ(c[2].value, 5);
    EXPECT_EQ(c.StartTime(), 1);
    // Time 2 belongs to another key, so the move is refused and the key at index 0 stays at (1,
    // 1). An index out of range gives -1 as well.
    EXPECT_EQ(c.MoveKey(0, {2, 9, 0, 0}), -1);
    EXPECT_EQ(c.Length(), 3);
    EXPECT_EQ(c[0].time, 1);
    EXPECT_EQ(c[0].value, 1);
    EXPECT_EQ(c.MoveKey(7, {}), -1);
}

// A plain holder, as a component with a curve field describes it.
struct CurveHolder {
    AnimationCurve curve;
    static void Describe(Fields<CurveHolder>& f) { f.Field("curve", &CurveHolder::curve); }
};

class NoReferences : public FieldReader {
public:
    bool ResolveReference(const Json&, const TypeInfo*, Object*&) override { return Fail("no references here"); }
};

TEST(AnimationCurve, ReadsFromContentFilesByItsFieldDescription) {
    FieldList list;
    Fields<CurveHolder> f(list);
    CurveHolder::Describe(f);
    auto read = [&list](const char* text, CurveHolder& out, std::string& error) {
        Json j;
        if (!ParseJsonText(text, j, error)) return false;
        NoReferences reader;
        const bool ok = list.Read(j, &out, reader);
        // After a successful parse this text holds at least the separator, even when the read
        // succeeds, so callers must judge by the returned bool.
        error = reader.ErrorField() + ": " + reader.ErrorMessage();
        return ok;
    };
    CurveHolder holder;
    std::string error;
    // The keys are listed out of time order, and one wrap mode is given by name, the other by
    // number.
    ASSERT_TRUE(read(R"({"curve": {"keys": [{"time": 1, "value": 2, "inTangent": 3}, {"time": 0, "value": 1}],
                         "postWrapMode": "PingPong", "preWrapMode": 2}})",
                     holder, error))
        << error;
    ASSERT_EQ(holder.curve.Length(), 2);
    // The key listed second comes first once sorted, and tangents left out of the text read as 0
    // rather than being worked out from the neighbours.
    EXPECT_EQ(holder.curve[0], (Keyframe{0, 1, 0, 0}));
    EXPECT_EQ(holder.curve[1], (Keyframe{1, 2, 3, 0}));
    EXPECT_EQ(holder.curve.PostWrapMode(), WrapMode::PingPong);
    EXPECT_EQ(holder.curve.PreWrapMode(), WrapMode::Loop);

    // The error must carry the whole path to the bad field, not just its last name.
    EXPECT_FALSE(read(R"({"curve": {"postWrapMode": "Sideways"}})", holder, error));
    EXPECT_NE(error.find("curve.postWrapMode"), std::string::npos) << error;
}

}  // namespace
}  // namespace apogee

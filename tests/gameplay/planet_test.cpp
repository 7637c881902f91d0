/*
 * Places the planet in a headless scene and follows its flag from waiting to celebration. The
 * first step sets the flag to half its own size, with the celebration effect inactive. ShowFlag
 * then grows it to full size over 0.3 s while its swing, if it has one, runs to its end and turns
 * the effect on. Time passes only through the harness' steps, so each check holds for a known
 * frame.
 */
#include "gameplay/planet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/particle_system.h"
#include "pieces_fixture.h"

namespace apogee {
namespace {

// The sign is dropped because q and -q are the same rotation. The limit lets the two differ by
// about half a degree.
bool SameRotation(Quat a, Quat b) { return std::fabs(Dot(a, b)) > 0.99999f; }
// Brings an angle of 0 to 360 into the range around zero, so 286.4 reads as -73.6, while 180 stays
// as it is.
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

TEST(Planet, WaitsWithAHalfSizeFlagAndNoCelebration) {
    test::PiecesHarness h;
    ASSERT_TRUE(h.Place(R"({"prefab": "Prefabs/Planet", "transform": {"position": [0, 60, 30]}})"));
    h.Step();
    Planet& planet = h.Get<Planet>("Planet");
    ASSERT_TRUE(planet.flag);
    EXPECT_EQ(planet.startScale, (Vec3{1.6f, 1.6f, 1.6f}));  // as the prefab sets it
    EXPECT_EQ(planet.flag->transform().LocalScale(), planet.startScale * 0.5f);
    EXPECT_FALSE(planet.celebracteEffect->ActiveSelf());
    ASSERT_NE(planet.GetLandPoint(), nullptr);
    EXPECT_EQ(planet.GetLandPoint(), planet.landPoint.Get());
    h.StepSeconds(2);  // nothing happens by itself
    EXPECT_EQ(planet.flag->transform().LocalScale(), planet.startScale * 0.5f);
    EXPECT_FALSE(planet.celebracteEffect->ActiveSelf());
}

TEST(Planet, RaisesTheFlagToFullSizeInPointThreeSecondsAndCelebratesAfterTheSwing) {
    test::PiecesHarness h;
    ASSERT_TRUE(h.Place(R"({"prefab": "Prefabs/Planet", "transform": {"position": [0, 60, 30]}})"));
    h.Step();
    Planet& planet = h.Get<Planet>("Planet");
    Transform& flag = planet.flag->transform();
    planet.ShowFlag();
    // The swing starts at once from the -45 side (its first step is taken in the call).
    EXPECT_NEAR(Signed(flag.LocalEulerAngles().x), -73.6f, 1e-3f);
    EXPECT_LT(Signed(flag.LocalEulerAngles().z), -20.0f);

    // Halfway through the growth the size must lie strictly between half (0.8) and full (1.6).
    h.StepSeconds(0.15f);
    EXPECT_GT(flag.LocalScale().x, 0.8f);
    EXPECT_LT(flag.LocalScale().x, 1.6f);
    // Whole frames are stepped, 9 and then 11 at 60 Hz, so this checks at about 0.33 s, just after
    // the growth ends.
    h.StepSeconds(0.17f);
    EXPECT_EQ(flag.LocalScale(), planet.startScale);
    EXPECT_FALSE(planet.celebracteEffect->ActiveSelf());  // still swinging (0.8 s in the prefab)

    // Now about 0.93 s after the call, past the 0.8 s swing, which ends at +45 degrees.
    h.StepSeconds(0.6f);
    EXPECT_TRUE(SameRotation(flag.LocalRotation(), Quat::Euler({-73.6f, 0, 45})));
    ASSERT_TRUE(planet.celebracteEffect->ActiveSelf());
    ParticleSystem* confetti = planet.celebracteEffect->GetComponent<ParticleSystem>();
    ASSERT_NE(confetti, nullptr);
    h.Step();
    EXPECT_GT(confetti->ParticleCount(), 0);
    EXPECT_EQ(flag.LocalScale(), planet.startScale);
}

TEST(Planet, AFlagWithoutACurveStillGrowsAndCelebratesAtOnce) {
    struct Case {
        const char* name;
        const char* flagComponents;
    };
    const Case cases[] = {
        {"no curve animation", "[]"},
        {"a curve animation without keys",
         R"([{"type": "UIAnimation", "autoPlay": false, "useEase": false, "animationCurveShow": {"keys": []}}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PiecesHarness h;
        ASSERT_TRUE(h.Place(std::string(R"(
            {"name": "Planet", "components": [{"type": "Planet", "flag": "#flag", "celebracteEffect": "#fx"}],
             "children": [{"name": "Flag", "id": "flag", "transform": {"scale": [2, 2, 2]}, "components": )") +
                            c.flagComponents + R"(}, {"name": "Fx", "id": "fx"}]})"))
            << (h.Log().empty() ? "" : h.Log().back().text);
        h.Step();
        Planet& planet = h.Get<Planet>("Planet");
        EXPECT_EQ(planet.flag->transform().LocalScale(), (Vec3{1, 1, 1}));
        planet.ShowFlag();
        // No frame has been stepped since ShowFlag, so with no swing to wait for the effect must
        // come on inside the call itself.
        EXPECT_TRUE(planet.celebracteEffect->ActiveSelf());
        h.StepSeconds(0.35f);
        EXPECT_EQ(planet.flag->transform().LocalScale(), (Vec3{2, 2, 2}));
        EXPECT_TRUE(h.LinesAt(LogLevel::Error).empty());
    }
}

}  // namespace
}  // namespace apogee

// The end of the climb reads as what happened: a rocket that burns out below the planet says
// "OUT OF FUEL" and how far short it came, on the climb and on the result screen; a rocket that
// lands says so and the gauge goes away.
#include <gtest/gtest.h>

#include <string>

#include "engine/objects/game_object.h"
#include "engine/ui/ui_text.h"
#include "gameplay/character_control.h"
#include "harness/harness.h"
#include "moments/moment_game.h"
#include "moments_fixture.h"
#include "screens/climb_gauge.h"
#include "ui/ui_base.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"

namespace apogee {
namespace {

std::string TextOf(MomentGame& game, const char* path) {
    GameObject* go = game.CanvasObject(path);
    const UiText* text = go ? go->GetComponent<UiText>() : nullptr;
    return text ? text->Text() : "<none>";
}

bool ResultShown() {
    const UIBase* result = UIManager::Instance()->GetUIBase(UIConfig::ResultPanel);
    return result && result->CurrentStatus() == UIStatus::Show;
}

TEST_F(Moments, BurnOutSaysOutOfFuelAndHowFarShort) {
    MomentGame game(720, 1280);
    ASSERT_TRUE(game.Launch());
    game.TapOpenScreen();
    game.ClearCourse();
    ASSERT_TRUE(game.RunToPad());
    CharacterControl& rocket = *game.Rocket();
    ASSERT_TRUE(game.StepUntil([&] { return rocket.m_bIsMoveUp; }, 6.0f));
    game.StepSeconds(1.0f);
    EXPECT_TRUE(game.CanvasObject("GamePanel/ClimbGauge")->ActiveInHierarchy());
    EXPECT_EQ(TextOf(game, "GamePanel/ClimbGauge/Title"), "PLANET");
    EXPECT_NE(TextOf(game, "GamePanel/ClimbGauge/Distance").find(" to go"), std::string::npos);
    ASSERT_TRUE(game.StepUntil([&] { return rocket.IsRunOver(); }, 20.0f));
    game.Step(2);
    EXPECT_EQ(TextOf(game, "GamePanel/ClimbGauge/Title"), "OUT OF FUEL");
    const std::string distance = TextOf(game, "GamePanel/ClimbGauge/Distance");
    ASSERT_NE(distance.find(" short"), std::string::npos) << distance;
    const int units = std::stoi(distance);
    EXPECT_GT(units, 0);
    ASSERT_TRUE(game.StepUntil(ResultShown, 4.0f));
    EXPECT_EQ(TextOf(game, "ResultPanel/Note"), "Out of fuel, " + std::to_string(units) + " short of the planet");
}

TEST_F(Moments, LandingClearsTheGaugeAndSaysLanded) {
    MomentGame game(720, 1280);
    ASSERT_TRUE(game.Launch());
    game.TapOpenScreen();
    game.ClearCourse();
    game.AddStages(9);
    ASSERT_TRUE(game.RunToPad());
    CharacterControl& rocket = *game.Rocket();
    ASSERT_TRUE(game.StepUntil([&] { return rocket.m_bIsMoveUp; }, 6.0f));
    ASSERT_TRUE(game.StepUntil([&] { return !rocket.m_bIsMoveUp; }, 30.0f)) << "ten stages reach the planet of level 1";
    game.Step(2);
    EXPECT_FALSE(game.CanvasObject("GamePanel/ClimbGauge")->ActiveInHierarchy());
    ASSERT_TRUE(game.StepUntil(ResultShown, 6.0f));
    EXPECT_EQ(TextOf(game, "ResultPanel/Note"), "Landed on the planet!");
}

// The gauge walks the scene for the rocket and the planet only while one is missing, and then
// only when objects were made or freed (or once a second): not every frame of every scene.
TEST_F(Moments, TheGaugeLooksForTheRocketOnlyUntilItIsFound) {
    {
        test::Harness bare;
        ClimbGauge& gauge = bare.Create("Gauge").AddComponent<ClimbGauge>();
        bare.Step(240);
        EXPECT_GE(gauge.Searches(), 1);
        EXPECT_LE(gauge.Searches(), 6) << "a scene with neither: a look a second, not one a frame";
        EXPECT_EQ(gauge.CurrentPhase(), ClimbGauge::Phase::Hidden);
    }
    MomentGame game(720, 1280);
    ASSERT_TRUE(game.Launch());
    GameObject* holder = game.CanvasObject("GamePanel");
    ASSERT_NE(holder, nullptr);
    ClimbGauge* gauge = holder->GetComponentInChildren<ClimbGauge>(true);
    ASSERT_NE(gauge, nullptr);
    game.TapOpenScreen();
    game.Step(30);
    const int found = gauge->Searches();
    game.StepSeconds(3.0f);
    EXPECT_EQ(gauge->Searches(), found) << "the rocket and the planet were found; the run makes and frees objects";
    ASSERT_TRUE(game.RunToPad());
    CharacterControl& rocket = *game.Rocket();
    ASSERT_TRUE(game.StepUntil([&] { return rocket.m_bIsMoveUp; }, 6.0f));
    game.StepSeconds(0.5f);
    EXPECT_EQ(gauge->CurrentPhase(), ClimbGauge::Phase::Climbing);
    EXPECT_EQ(gauge->Searches(), found);
}

}  // namespace
}  // namespace apogee

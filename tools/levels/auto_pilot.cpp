/*
 * Turns a level's planned steering into a lane target for the finger before each engine step.
 * BeforeStep plans again when the watch's attempt count differs from the one last planned, and
 * each plan replaces the finger along with the steering. Once the run has started, distance
 * covered, not elapsed time, picks the frame of the plan to follow.
 */
#include "levels/auto_pilot.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/transform.h"
#include "game/game_config.h"
#include "gameplay/character_control.h"
#include "levels/run_watch.h"

namespace apogee::tools {
namespace {
// The planner's clock: course frames at this rate.
constexpr float kPlanRate = 60.0f;
}  // namespace

void AutoPilot::Plan(Engine& engine, const RunWatch& watch) {
    // Recorded before planning, so a plan that fails is not tried again until the next attempt.
    m_plannedAttempt = watch.Attempts();
    m_startKnown = false;
    const int level = engine.settings().GetInt(GameConfig::GameLevel, 1);
    PlannerDef def;
    def.run.assetRoot = engine.AssetRoot();
    def.run.level = level;
    def.run.screenWidth = engine.input().ScreenWidth();
    def.run.screenHeight = engine.input().ScreenHeight();
    const PlanResult r = PlanLevel(def);
    m_plan = r.ok ? r.plan : SteeringPlan{};
    m_finger = BotFinger{};
    m_finger.pressResult = true;
    // Frames to seconds: a touchFrame of 30 gives 0.5.
    m_finger.settleSeconds = static_cast<float>(m_plan.touchFrame) / kPlanRate;
    m_lastPlan = "autoplay: level " + std::to_string(level) + ": " +
                 (!r.ok ? "not planned (" + r.error + "), straight ahead"
                  : r.plan.lanes.empty() ? "every line breaks up, straight ahead"
                                         : std::to_string(r.searchedStages) + " stages planned");
    engine.log().Info(m_lastPlan);
}

void AutoPilot::BeforeStep(Engine& engine, const RunWatch& watch, float frameStep) {
    CharacterControl* rocket = watch.Rocket();
    if (rocket && watch.Attempts() != m_plannedAttempt) Plan(engine, watch);
    if (rocket && watch.Current().started) {
        const float z = rocket->transform().LocalPosition().z;
        if (!m_startKnown) {
            m_startZ = z;
            m_startKnown = true;
        }
        // The segment the planner's clock would be in after running this far.
        const float perFrame = rocket->moveSpeedForward / kPlanRate;
        // At a forward speed of 6 a frame covers 0.1, so 2.55 units past the start is frame 25.
        const int courseFrame = perFrame > 0 ? static_cast<int>(std::floor((z - m_startZ) / perFrame)) : 0;
        m_finger.SetTarget(m_plan.TargetAt(courseFrame));
    }
    // Runs without a rocket or a started run too; the target is then left as it was.
    m_finger.BeforeStep(engine, watch, frameStep);
}

}  // namespace apogee::tools

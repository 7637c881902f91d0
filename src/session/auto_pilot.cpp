#include "session/auto_pilot.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/engine.h"
#include "engine/objects/transform.h"
#include "game/game_config.h"
#include "gameplay/character_control.h"
#include "session/run_watch.h"

namespace apogee::tools {
namespace {
// The planner's clock: course frames at this rate.
constexpr float kPlanRate = 60.0f;

// Runs `<this program> plan ...` and reads its one line; false with the reason.
bool RunPlanner(Engine& engine, int level, SteeringPlan& plan, int& stages, std::string& error) {
    // This program's own file (the shell that popen starts would be /proc/self/exe).
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0) {
        error = "cannot find this program's file";
        return false;
    }
    self[n] = '\0';
    const std::string program(self);
    if (program.find('\'') != std::string::npos || engine.AssetRoot().find('\'') != std::string::npos) {
        error = "the program's or the assets folder's name has a quote";
        return false;
    }
    const std::string command = "'" + program + "' plan --level " + std::to_string(level) + " --width " +
                                std::to_string(engine.input().ScreenWidth()) + " --height " +
                                std::to_string(engine.input().ScreenHeight()) + " --assets '" + engine.AssetRoot() +
                                "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        error = "cannot start the planner";
        return false;
    }
    std::string output;
    char buffer[4096];
    while (std::fgets(buffer, sizeof(buffer), pipe)) output += buffer;
    const int status = pclose(pipe);
    const size_t at = output.rfind("plan touch=");
    int touch = 0;
    int segment = 0;
    char lanes[2048] = {};
    if (status != 0 || at == std::string::npos ||
        std::sscanf(output.c_str() + at, "plan touch=%d segment=%d stages=%d end=%*s lanes=%2047s", &touch, &segment,
                    &stages, lanes) < 3) {
        while (!output.empty() && output.back() == '\n') output.pop_back();
        error = output.empty() ? "the planner failed" : output;
        return false;
    }
    plan = SteeringPlan{};
    plan.touchFrame = touch;
    plan.segmentFrames = std::max(1, segment);
    for (const char* c = lanes; *c; ++c)
        if (*c >= '0' && *c < '0' + kLaneCount) plan.lanes.push_back(static_cast<int8_t>(*c - '0'));
    return true;
}

}  // namespace

void AutoPilot::Plan(Engine& engine, const RunWatch& watch) {
    m_plannedAttempt = watch.Attempts();
    m_startKnown = false;
    const int level = engine.settings().GetInt(GameConfig::GameLevel, 1);
    int stages = 0;
    std::string error;
    const bool ok = RunPlanner(engine, level, m_plan, stages, error);
    if (!ok) m_plan = SteeringPlan{};
    m_finger = BotFinger{};
    m_finger.pressResult = true;
    m_finger.settleSeconds = static_cast<float>(m_plan.touchFrame) / kPlanRate;
    m_lastPlan = "autoplay: level " + std::to_string(level) + ": " +
                 (!ok                    ? "not planned (" + error + "), straight ahead"
                  : m_plan.lanes.empty() ? "every line breaks up, straight ahead"
                                         : std::to_string(stages) + " stages planned");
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
        const int courseFrame = perFrame > 0 ? static_cast<int>(std::floor((z - m_startZ) / perFrame)) : 0;
        m_finger.SetTarget(m_plan.TargetAt(courseFrame));
    }
    m_finger.BeforeStep(engine, watch, frameStep);
}

}  // namespace apogee::tools

#pragma once
// AutoPilot: the planning bot at the controls of a running game (window, headless), level after
// level. When a play scene starts it plans that level with the planning bot (level_planner.h:
// forked headless runs of the same level, a second or two while the home screen waits), then
// its finger starts the run at the planned moment and steers the planned line, measured by the
// distance run (so a window's uneven frame times follow the same line), and presses the result
// screen's button to go on. A level the planner cannot plan is played straight ahead.

#include <string>

#include "session/bot_finger.h"
#include "session/level_planner.h"

namespace apogee {
class Engine;
}

namespace apogee::tools {

class AutoPilot {
public:
    // Before each engine step (the frame's touches), then the watch that follows the run.
    void BeforeStep(Engine& engine, const RunWatch& watch, float frameStep);
    // One line about the last plan ("level 3: 10 stages planned, touch at frame 30"), for the log.
    const std::string& LastPlan() const { return m_lastPlan; }

private:
    void Plan(Engine& engine, const RunWatch& watch);

    BotFinger m_finger;
    SteeringPlan m_plan;
    int m_plannedAttempt = 0;
    float m_startZ = 0;
    bool m_startKnown = false;
    std::string m_lastPlan;
};

}  // namespace apogee::tools

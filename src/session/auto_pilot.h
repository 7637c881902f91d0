#pragma once
// AutoPilot: the planning bot at the controls of a running game (window, headless), level after
// level. It plans with the planning bot (level_planner.h: `<this program> plan`, forked headless
// runs of the level) and, while a level plays, already plans the next one in
// the background at low priority, so from the second level on the plan is waiting when the play scene comes;
// only the first level (or a jump to another) waits at the home screen for its plan. Its finger
// starts the run at the planned moment and steers the planned line, measured by the distance run
// (so a window's uneven frame times follow the same line), and presses the result screen's
// button to go on. A level the planner cannot plan is played straight ahead.

#include <cstdio>
#include <map>
#include <string>

#include "session/bot_finger.h"
#include "session/level_planner.h"

namespace apogee {
class Engine;
}

namespace apogee::tools {

class AutoPilot {
public:
    AutoPilot() = default;
    ~AutoPilot();
    AutoPilot(const AutoPilot&) = delete;
    AutoPilot& operator=(const AutoPilot&) = delete;

    // Before each engine step (the frame's touches), then the watch that follows the run.
    void BeforeStep(Engine& engine, const RunWatch& watch, float frameStep);
    // One line about the last plan ("level 3: 10 stages planned, touch at frame 30"), for the log.
    const std::string& LastPlan() const { return m_lastPlan; }

    // Plans that waited for the home screen (the first level, a jump), and how long in all.
    int PlansWaitedFor() const { return m_waited; }
    double SecondsWaited() const { return m_waitedSeconds; }

private:
    struct Planned {
        bool ok = false;
        SteeringPlan plan;
        int stages = 0;
        std::string error;
    };
    // A planner running in the background for one level.
    struct Pending {
        std::FILE* pipe = nullptr;
        int level = 0;
        std::string output;
    };
    void Plan(Engine& engine, const RunWatch& watch);
    void Start(Engine& engine, int level, bool background);
    // Reads what the background planner wrote; `wait`: until it ends. True once it has ended.
    bool Poll(bool wait);

    std::map<int, Planned> m_plans;  // by level
    Pending m_pending;
    int m_waited = 0;
    double m_waitedSeconds = 0;

    BotFinger m_finger;
    SteeringPlan m_plan;
    int m_plannedAttempt = 0;
    float m_startZ = 0;
    bool m_startKnown = false;
    std::string m_lastPlan;
};

}  // namespace apogee::tools

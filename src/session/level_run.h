#pragma once
// LevelRun: one attempt at one level of the real game, in a fresh headless engine with its own
// memory settings: the play scene is loaded for the level and the bot's finger (BotFinger)
// starts the run and steers the rocket towards the target the caller sets. Everything reaches
// the game as touches at screen positions; the run can be recorded (RunRecorder).
//
// The outcome reads what a player sees (RunWatch) and any warning or error line the game wrote.

#include <memory>
#include <string>

#include "session/bot_finger.h"
#include "session/greedy_pilot.h"
#include "session/run_record.h"
#include "session/run_watch.h"

namespace apogee::tools {

struct RunOutcome {
    RunEnd end = RunEnd::Running;
    int stagesAtPad = 0;  // 0 while the rocket has not reached the pad (or broke up before it)
    float topHeight = 0;  // the highest the rocket's origin went
    int frames = 0;       // frames stepped in all
    int warnings = 0;
    int errors = 0;
    std::string firstProblem;  // the first warning or error line, if any
    // The climb's forecast, taken at lift-off when the run was given one (LevelRun::ForecastClimb):
    // how the climb ends by the climb table, and whether the run stopped there and took it.
    RunEnd forecastEnd = RunEnd::Running;
    bool climbSkipped = false;
    bool Failed() const { return end == RunEnd::Broken; }
    bool Won() const { return end == RunEnd::BurntOut || end == RunEnd::Landed; }
};

struct LevelRunDef {
    std::string assetRoot;  // the game's assets folder
    int level = 1;
    float frameStep = 1.0f / 60.0f;
    int screenWidth = 1080;
    int screenHeight = 1920;
    float laneSpeed = 12.0f;  // how fast the finger moves the rocket sideways, units per second
    bool record = false;
    int touchFrame = 30;  // frames of the home screen before the finger goes down (starts the run)
};

class LevelRun {
public:
    explicit LevelRun(const LevelRunDef& def);
    ~LevelRun();
    LevelRun(const LevelRun&) = delete;
    LevelRun& operator=(const LevelRun&) = delete;

    // False when the play scene did not load or has no rocket (the reason in LoadError).
    bool Loaded() const { return m_loaded; }
    const std::string& LoadError() const { return m_loadError; }

    // Where the finger steers the rocket from the next frame on (clamped to the lane).
    void SetTarget(float x) { m_finger.SetTarget(x); }
    // From the next frame on the greedy pilot (greedy_pilot.h) steers instead of the target the
    // caller sets: it reads the course ahead of the rocket each frame. Before the first Step only.
    // `touchFrame` > 0: its first touch after that many frames (else the pilot's own, frame 30).
    void UseGreedyPilot(int touchFrame = 0) {
        m_greedy = std::make_unique<GreedyPilot>();
        if (touchFrame > 0) m_greedy->firstTouchSeconds = static_cast<float>(touchFrame) * m_def.frameStep;
    }
    // At lift-off the climb's end is forecast from the stack then (`stagesToLand` or more land;
    // 0: none does), when the rocket stands within half a unit of under the planet's centre
    // `planetAt` (x and z); with `stopAtLiftOff` the run ends there with that result and the
    // climb is not played. Only for a forecast that is clear of the stacks' boundaries
    // (level_rules.h, ForecastClimb).
    void ForecastClimb(int stagesToLand, Vec3 planetAt, bool stopAtLiftOff) {
        m_forecast = {true, stagesToLand, planetAt, stopAtLiftOff};
    }
    // When the finger goes down; any time before it has (frames stepped below `frame`).
    void SetTouchFrame(int frame) { m_finger.settleSeconds = static_cast<float>(frame) * m_def.frameStep; }
    // One frame: the finger's touch for it, then the engine's step.
    void Step();
    // Steps until the run ends or `maxFrames` have been stepped in all; the outcome so far.
    const RunOutcome& RunToEnd(int maxFrames = 60 * 60);

    // Frames stepped while the rocket could be steered on the course; the planner's clock.
    int CourseFrame() const { return m_courseFrame; }
    bool OnCourse() const;  // running and steerable
    bool PastCourse() const { return m_watch.Current().atPad || m_outcome.end != RunEnd::Running; }
    int Stages() const;
    Vec3 RocketPosition() const;  // local position
    const RunOutcome& Outcome() const { return m_outcome; }

    Engine& engine() { return *m_engine; }
    const RunRecord& Record() const { return m_recorder.Record(); }

private:
    LevelRunDef m_def;
    std::unique_ptr<Engine> m_engine;
    RunWatch m_watch;
    BotFinger m_finger;
    std::unique_ptr<GreedyPilot> m_greedy;
    RunRecorder m_recorder;
    RunOutcome m_outcome;
    bool m_loaded = false;
    std::string m_loadError;
    int m_courseFrame = 0;
    struct Forecast {
        bool on = false;
        int stagesToLand = 0;
        Vec3 planetAt;
        bool stopAtLiftOff = false;
    } m_forecast;
};

}  // namespace apogee::tools

/*
 * Drives one play of a level in its own engine and reduces it to a RunOutcome. The constructor
 * puts the log sink, the level setting and the recorder in place before the scene loads. Each Step
 * then lets the finger or the greedy pilot act, advances the engine and copies what the watch saw.
 * With a forecast set, the start of the climb is also where the climb table's answer is stored,
 * and the run may end there.
 */
#include "session/level_run.h"

#include "engine/engine.h"
#include "engine/objects/transform.h"
#include "game/game_config.h"
#include "gameplay/character_control.h"
#include "runtime/object_pool_manager.h"
#include "screens/game_components.h"

namespace apogee::tools {

LevelRun::LevelRun(const LevelRunDef& def) : m_def(def) {
    RegisterGameComponents();
    // Each run starts from a fresh process state: the pool registry outlives engines otherwise.
    ObjectPoolManager::ResetInstanceForTests();
    EngineDef e;
    e.assetRoot = def.assetRoot;
    e.consoleLog = false;
    m_engine = std::make_unique<Engine>(std::move(e));
    // Added before the scene loads, so problems during loading count too and the first one can
    // explain a failed load. The sink writes through this object's address.
    m_engine->log().AddSink([this](LogLevel level, std::string_view text) {
        if (level == LogLevel::Info) return;
        (level == LogLevel::Warning ? m_outcome.warnings : m_outcome.errors)++;
        if (m_outcome.firstProblem.empty()) m_outcome.firstProblem = std::string(text);
    });
    m_engine->input().SetScreenSize(def.screenWidth, def.screenHeight);
    m_engine->settings().SetInt(GameConfig::GameLevel, def.level);
    m_finger.laneSpeed = def.laneSpeed;
    m_finger.settleSeconds = static_cast<float>(def.touchFrame) * def.frameStep;
    if (def.record) m_recorder.Begin(*m_engine, "PlayScene");
    if (!m_engine->LoadSceneNow("PlayScene")) {
        m_loadError = "the play scene did not load: " + m_outcome.firstProblem;
        return;
    }
    m_watch.Observe(*m_engine);
    if (!m_watch.Rocket()) {
        m_loadError = "the play scene has no rocket (CharacterControl)";
        return;
    }
    m_loaded = true;
}

LevelRun::~LevelRun() = default;

bool LevelRun::OnCourse() const {
    const CharacterControl* rocket = m_watch.Rocket();
    return rocket && rocket->m_bIsMoveHorizontal && m_watch.Current().started && !PastCourse();
}

int LevelRun::Stages() const {
    const CharacterControl* rocket = m_watch.Rocket();
    return rocket ? rocket->m_iCurRocketFloorCount : 0;
}

Vec3 LevelRun::RocketPosition() const {
    const CharacterControl* rocket = m_watch.Rocket();
    return rocket ? rocket->transform().LocalPosition() : Vec3{};
}

void LevelRun::Step() {
    if (!m_loaded) return;
    if (m_greedy)
        m_greedy->BeforeStep(*m_engine, m_watch, m_def.frameStep);
    else
        m_finger.BeforeStep(*m_engine, m_watch, m_def.frameStep);
    m_engine->Step(m_def.frameStep);
    if (m_def.record) m_recorder.After(*m_engine, m_def.frameStep);
    ++m_outcome.frames;
    // Observed after the engine's step, so the course clock and the outcome below describe the
    // frame just played.
    m_watch.Observe(*m_engine);
    if (OnCourse()) ++m_courseFrame;
    const Attempt& a = m_watch.Current();
    if (m_watch.Attempts() > 1) {
        // The play scene went away under the run: what came after is not this run's.
        if (m_outcome.end == RunEnd::Running) m_outcome.end = RunEnd::Broken;
        return;
    }
    m_outcome.stagesAtPad = a.stagesAtPad;
    m_outcome.topHeight = a.topHeight;
    m_outcome.end = a.end;
    const CharacterControl* rocket = m_watch.Rocket();
    // The forecast is taken once: forecastEnd stays Running until the first climbing frame fills
    // it.
    if (m_forecast.on && m_outcome.forecastEnd == RunEnd::Running && a.end == RunEnd::Running && rocket &&
        rocket->m_bIsMoveUp) {
        // Lift-off: the rocket's collider is off from the launch on, so the stack is final.
        const Vec3 at = rocket->transform().Position();
        const float dx = at.x - m_forecast.planetAt.x, dz = at.z - m_forecast.planetAt.z;
        // Compares squares, 0.25 being half a unit squared: offsets of 0.3 and 0.4 give exactly
        // 0.25 and still count as under the planet.
        if (dx * dx + dz * dz > 0.25f) {
            m_forecast.on = false;  // not under the planet: the table does not say
            return;
        }
        const int k = rocket->m_iCurRocketFloorCount;
        // A stagesToLand of 0 means no stack lands; without the first test every stack would
        // satisfy k >= 0.
        const bool lands = m_forecast.stagesToLand > 0 && k >= m_forecast.stagesToLand;
        m_outcome.forecastEnd = lands ? RunEnd::Landed : RunEnd::BurntOut;
        // Without the early stop the climb plays on, and forecastEnd stays beside the end reached
        // for comparison.
        if (m_forecast.stopAtLiftOff) {
            m_outcome.end = m_outcome.forecastEnd;
            m_outcome.climbSkipped = true;
        }
    }
}

// The limit includes frames from earlier Step calls. Reaching it returns an outcome whose end is
// still Running.
const RunOutcome& LevelRun::RunToEnd(int maxFrames) {
    while (m_loaded && m_outcome.end == RunEnd::Running && m_outcome.frames < maxFrames) Step();
    return m_outcome;
}

}  // namespace apogee::tools

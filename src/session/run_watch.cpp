/*
 * Judges a run from outside by sampling the rocket's state after engine steps. While the held
 * rocket reference is alive the same attempt goes on; once it is empty, the next CharacterControl
 * found opens a new attempt with cleared facts, while the totals carry on.
 */
#include "session/run_watch.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/objects/transform.h"
#include "gameplay/character_control.h"

namespace apogee::tools {

const char* RunEndName(RunEnd end) {
    switch (end) {
        case RunEnd::Running:
            return "running";
        case RunEnd::Broken:
            return "broke up";
        case RunEnd::BurntOut:
            return "burnt out";
        case RunEnd::Landed:
            return "landed";
    }
    return "?";
}

CharacterControl* RunWatch::Rocket() const { return m_rocket.Get(); }

void RunWatch::Observe(Engine& engine) {
    CharacterControl* rocket = m_rocket.Get();
    if (!rocket) {
        // A new play scene (or none yet): its rocket starts a new attempt.
        rocket = engine.FindObjectOfType<CharacterControl>();
        if (!rocket) return;
        m_rocket = rocket;
        m_current = {};
        ++m_attempts;
    }
    Attempt& a = m_current;
    if (rocket->m_bIsMoveForward) a.started = true;
    a.topHeight = std::max(a.topHeight, rocket->transform().Position().y);
    // Needs started, because a rocket that has not set off is not moving sideways either. atPad
    // makes the stage count a single snapshot.
    if (a.started && !a.atPad && rocket->m_bIsEnable && !rocket->m_bIsMoveHorizontal) {
        a.atPad = true;
        a.stagesAtPad = rocket->m_iCurRocketFloorCount;
    }
    // The first end found is final, so an attempt adds to m_won or m_broken once.
    if (a.end != RunEnd::Running) return;
    if (!rocket->m_bIsEnable) {
        a.end = RunEnd::Broken;
        a.stagesAtPad = 0;
        ++m_broken;
    } else if (rocket->IsRunOver()) {
        // A burn-out leaves the rocket climbing at speed 0; the planet's contact stops the climb.
        a.end = rocket->m_bIsMoveUp ? RunEnd::BurntOut : RunEnd::Landed;
        ++m_won;
    }
}

}  // namespace apogee::tools

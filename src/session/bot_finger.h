#pragma once
// BotFinger: the bot's finger on the screen. It plays the game only through touches at screen
// positions, as a player would: once the play scene has settled it goes down on the open sky
// (which starts the run) and stays down, sliding sideways each frame so the rocket moves
// towards the lane position the bot wants, at most `laneSpeed` units a second and in whole
// pixels; it is lifted when the steering ends (the launch pad, a break-up). After the finish it
// taps the result screen's button (next or retry) when `pressResult` is set, so the game goes
// on to the next attempt by itself.

#include "engine/core/math.h"

namespace apogee {
class Engine;
}

namespace apogee::tools {

class RunWatch;

// The rocket's sideways lane is x = -2 .. 2 in every level.
constexpr float kLaneHalfWidth = 2.0f;

class BotFinger {
public:
    float laneSpeed = 12.0f;
    bool pressResult = false;
    // Game time the play scene runs before the first touch (the home screen arms it by then).
    float settleSeconds = 0.5f;

    // Where the rocket should go (clamped to the lane), from the next touch on.
    void SetTarget(float x);
    float Target() const { return m_target; }
    // Before each engine step: the touches of that frame.
    void BeforeStep(Engine& engine, const RunWatch& watch, float frameStep);

private:
    enum class Phase { Settling, Steering, Lifted, Pressed };
    float m_target = 0;
    Phase m_phase = Phase::Settling;
    int m_attempt = 0;          // the watch's attempt this phase belongs to
    int m_frames = 0;           // frames in this phase
    double m_attemptStart = 0;  // game time when this attempt's scene came
    Vec2 m_finger;
};

}  // namespace apogee::tools

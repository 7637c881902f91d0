#pragma once
// The real play scene from the assets with a scripted run of level 1 in progress: the run
// started with a tap, then a finger steering left into the side pick-ups, back to the middle and
// through the wall (a hit), so pick-ups fly in, stages are added and knocked off, the camera
// follows and the HUD updates. Shared by the play scene's simulation and render benchmarks.

#include <cstdint>

#include "engine/engine.h"
#include "engine/objects/ref.h"
#include "gameplay/character_control.h"

namespace apogee::bench {

class PlayRun {
public:
    static constexpr float kStep = 1.0f / 60;

    PlayRun();
    // A new attempt: the scene loaded again, the start tap, the steering script from its start.
    void Restart();
    // One frame of the run; the script's touches for this frame go in first. False once the
    // rocket is near the pad (the run part is over: time for a new attempt).
    bool StepRun();

    Engine& engine() { return m_engine; }
    int RunFrame() const { return m_frame; }
    CharacterControl* Rocket() const { return m_rocket.Get(); }

private:
    static EngineDef MakeDef();
    void Script();

    Engine m_engine;
    Ref<CharacterControl> m_rocket;
    int m_frame = 0;
};

}  // namespace apogee::bench

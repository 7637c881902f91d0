#pragma once
// RunWatch: reads, frame by frame, how the run in an engine is going, the way a player sees it:
// the stages the rocket brought to the launch pad, whether it broke up, burnt out below the
// planet or landed on it, and the highest point it climbed. It follows the game across scene
// loads (each load of the play scene is a new attempt with a new rocket) and counts the
// attempts that ended each way. Used by the tools' runs, the replay and the autoplay bot.

#include <cstdint>

#include "engine/objects/ref.h"

namespace apogee {
class CharacterControl;
class Engine;
}  // namespace apogee

namespace apogee::tools {

enum class RunEnd : uint8_t { Running, Broken, BurntOut, Landed };
const char* RunEndName(RunEnd end);

struct Attempt {
    RunEnd end = RunEnd::Running;
    bool started = false;  // the rocket has begun to run
    bool atPad = false;    // the steering has ended at the launch pad
    int stagesAtPad = 0;   // 0 until the pad (and after a break-up before it)
    float topHeight = 0;   // the highest the rocket's origin went
};

class RunWatch {
public:
    // Call once after each engine step.
    void Observe(Engine& engine);

    const Attempt& Current() const { return m_current; }
    CharacterControl* Rocket() const;
    int Attempts() const { return m_attempts; }
    int Won() const { return m_won; }
    int Broken() const { return m_broken; }

private:
    Ref<CharacterControl> m_rocket;
    Attempt m_current;
    int m_attempts = 0;
    int m_won = 0;
    int m_broken = 0;
};

}  // namespace apogee::tools

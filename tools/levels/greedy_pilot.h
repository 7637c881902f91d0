#pragma once
// GreedyPilot: a bot that plays level after level in the running game without planning ahead
// in other processes (the web game has none). Each frame it reads the course ahead of the rocket
// from the scene — pick-ups, the walls' column heights, the gears' and bridges' paths and the
// dangerous ground — tries a row of lane positions, follows the stage count along each (the
// sideways move to it included) and steers to the lane that keeps the most stages, a break-up
// counting worst. Its finger (BotFinger) starts the run, steers and presses the result screen's
// button to go on, only through touches, as a player would.

#include <cstdint>
#include <vector>

#include "levels/bot_finger.h"

namespace apogee {
class CharacterControl;
class Engine;
class ObstacleWall;
}  // namespace apogee

namespace apogee::tools {

class RunWatch;

// One thing on the course that changes the stage count when the rocket passes it at lane x.
struct CourseThing {
    enum class Kind : uint8_t { PickUp, Wall, Gear, Bridge, Ground };
    Kind kind = Kind::PickUp;
    float zMin = 0, zMax = 0;  // world z where the rocket meets it
    float xMin = 0, xMax = 0;  // world x band it covers (a pick-up: its centre, a wall: its columns)
    const ObstacleWall* wall = nullptr;  // a wall's columns
};

// The course ahead of `rocket` within `lookAhead` units of z, as the scene has it now.
void ReadCourseAhead(Engine& engine, const CharacterControl& rocket, float lookAhead, std::vector<CourseThing>& out);

// The stage count the rocket would have after passing `course` while steering from `fromX`
// towards `toX` (world x) at `laneSpeed`; a break-up gives -1000 plus the z it happened at.
float StagesAlongLane(const CharacterControl& rocket, const std::vector<CourseThing>& course, float fromX, float toX,
                      float laneSpeed);

class GreedyPilot {
public:
    GreedyPilot();
    // Before each engine step (the frame's touches); `watch` has observed the step before.
    void BeforeStep(Engine& engine, const RunWatch& watch, float frameStep);
    // The lane the pilot steers to now (the rocket's local x).
    float Target() const { return m_finger.Target(); }

private:
    float ChooseLane(Engine& engine, const CharacterControl& rocket);

    BotFinger m_finger;
    std::vector<CourseThing> m_course;
};

}  // namespace apogee::tools

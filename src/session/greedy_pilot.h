#pragma once
// GreedyPilot: a bot that plays level after level in the running game without planning ahead
// in other processes (the web game has none). Each frame it reads the course ahead of the rocket
// from the scene — pick-ups, the walls' column heights, the gears' and bridges' paths and the
// dangerous ground — tries a row of lane positions, follows the stage count along each (the
// sideways move to it included) and steers to the lane that keeps the most stages, a break-up
// counting worst. Its finger (BotFinger) starts the run, steers and presses the result screen's
// button to go on, only through touches, as a player would.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/objects/ref.h"
#include "session/bot_finger.h"

namespace apogee {
class CharacterControl;
class Engine;
class BoxCollider;
class Collider;
class MinRocke;
class ObstacleBridge;
class ObstacleGear;
class ObstacleWall;
class Transform;
}  // namespace apogee

namespace apogee::tools {

class RunWatch;

// One thing on the course that changes the stage count when the rocket passes it at lane x.
struct CourseThing {
    enum class Kind : uint8_t { PickUp, Wall, Gear, Bridge, Ground };
    Kind kind = Kind::PickUp;
    float zMin = 0, zMax = 0;            // world z where the rocket meets it
    float xMin = 0, xMax = 0;            // world x band it covers (a pick-up: its centre, a wall: its columns)
    const ObstacleWall* wall = nullptr;  // a wall's columns
    // A gear's or bridge's moving part whose heading is known: where it will be, as a share of
    // its path (0 at one end, 1 at the other), `share` now, `rate` shares a second.
    bool predicted = false;
    float share = 0, rate = 0;
    float endX[2] = {0, 0};  // world x of the part's box centre at the two ends of the path
    float halfWidth = 0;     // half the box's x extent, the rocket's half width included
};

// What the course reader keeps from frame to frame: the moving parts seen last frame (for the
// way each is going; the part's address is only a key, never followed) and the lists it fills,
// reused so a steady frame allocates nothing. Clear the tracks when the scene changes.
struct CourseMemory {
    struct Track {
        float share = 0;
        int heading = 0;  // +1 towards the path's second end, -1 towards the first, 0 not known yet
    };
    std::unordered_map<const Transform*, Track> parts;
    // The course's pick-ups, walls, gears, bridges and box colliders, found once per attempt (a
    // scene search walks every object of every layout): the course makes none during the run,
    // and those destroyed read as absent. Set `listed` false when the scene changes.
    bool listed = false;
    std::vector<Ref<MinRocke>> allPickUps;
    std::vector<Ref<ObstacleWall>> allWalls;
    std::vector<Ref<ObstacleGear>> allGears;
    std::vector<Ref<ObstacleBridge>> allBridges;
    std::vector<Ref<BoxCollider>> allBoxes;
    std::vector<MinRocke*> pickUps;
    std::vector<ObstacleWall*> walls;
    std::vector<ObstacleGear*> gears;
    std::vector<ObstacleBridge*> bridges;
    std::vector<BoxCollider*> boxes;
    std::vector<Collider*> colliders;
};

// The course ahead of `rocket` within `lookAhead` units of z, as the scene has it now.
// A moving part's place when the rocket passes is foreseen from the second frame `memory` has
// seen it; before that it counts as everywhere on its path.
void ReadCourseAhead(Engine& engine, const CharacterControl& rocket, float lookAhead, std::vector<CourseThing>& out,
                     CourseMemory& memory);

// The stage count the rocket would have after passing `course` while steering from `fromX`
// towards `toX` (world x) at `laneSpeed`; a break-up gives -1000 plus the z it happened at.
float StagesAlongLane(const CharacterControl& rocket, const std::vector<CourseThing>& course, float fromX, float toX,
                      float laneSpeed);

class GreedyPilot {
public:
    GreedyPilot();
    // Game time the play scene runs before the first touch of each attempt at a new level (the
    // home screen arms it by 0.5 s); an attempt at the same level again waits a little longer.
    float firstTouchSeconds = 0.5f;
    // Before each engine step (the frame's touches); `watch` has observed the step before.
    void BeforeStep(Engine& engine, const RunWatch& watch, float frameStep);
    // The lane the pilot steers to now (the rocket's local x).
    float Target() const { return m_finger.Target(); }

private:
    float ChooseLane(Engine& engine, const CharacterControl& rocket);

    BotFinger m_finger;
    std::vector<CourseThing> m_course;
    CourseMemory m_memory;
    int m_attempt = 0;  // the watch's attempt the tracks belong to
    int m_level = 0;    // the level of that attempt
    int m_retries = 0;  // attempts at that level before it
};

}  // namespace apogee::tools

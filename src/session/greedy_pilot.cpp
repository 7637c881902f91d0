#include "session/greedy_pilot.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/objects/game_object.h"
#include "engine/objects/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "game/game_config.h"
#include "gameplay/character_control.h"
#include "gameplay/min_rocke.h"
#include "gameplay/obstacle_bridge.h"
#include "gameplay/obstacle_gear.h"
#include "gameplay/obstacle_wall.h"
#include "gameplay/tag_layer.h"
#include "session/run_watch.h"

namespace apogee::tools {
namespace {

// How far ahead the pilot reads the course: two seconds at the usual forward speed.
constexpr float kLookAhead = 10.0f;
// Lane positions tried each frame, x = -2 .. 2.
constexpr int kCandidates = 17;
// Half the rocket's trigger box (0.9 wide and deep) and a margin for a frame's step: added to
// the bands of things it must not touch.
constexpr float kRocketHalfWidth = 0.55f;
constexpr float kRocketHalfLength = 0.55f;
// Slack around a wall column's band: the rocket's x at the contact is not exactly the lane's.
constexpr float kWallSlack = 0.1f;
// The dangerous ground wears one stage off for each 0.6 s the rocket spends on it.
constexpr float kGroundSecondsPerStage = 0.6f;
constexpr float kBrokenScore = -1000.0f;
// The first touch on the home screen, and how much later it comes on each retry of a level.
constexpr float kRetryDelaySeconds = 0.3f;

struct Box {
    Vec3 min{1e30f, 1e30f, 1e30f};
    Vec3 max{-1e30f, -1e30f, -1e30f};
    bool Empty() const { return min.x > max.x; }
    void Add(Vec3 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
};

// The world box around a box or sphere collider (others add nothing).
void AddCollider(const Collider& collider, Box& box) {
    const Transform& t = collider.transform();
    if (collider.GetType().IsA(BoxCollider::StaticType())) {
        const auto* b = static_cast<const BoxCollider*>(&collider);
        const Vec3 c = b->Center();
        const Vec3 h = b->Size() * 0.5f;
        for (int i = 0; i < 8; ++i)
            box.Add(t.TransformPoint(
                {c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y), c.z + ((i & 4) ? h.z : -h.z)}));
    } else if (collider.GetType().IsA(SphereCollider::StaticType())) {
        const auto* s = static_cast<const SphereCollider*>(&collider);
        const Vec3 scale = t.LossyScale();
        const float r = s->Radius() * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        const Vec3 c = t.TransformPoint(s->Center());
        box.Add(c - Vec3{r, r, r});
        box.Add(c + Vec3{r, r, r});
    }
}

// The moving parts of `shuttles` (gears or bridges): the band each part's colliders sweep between
// its path's two ends.
template <class Shuttle>
void ReadShuttles(Ref<Transform> Shuttle::*movingPart, CourseThing::Kind kind, float z0, float z1,
                  const std::vector<Shuttle*>& shuttles, std::vector<CourseThing>& out, CourseMemory& memory) {
    std::vector<Collider*>& colliders = memory.colliders;
    for (Shuttle* shuttle : shuttles) {
        Transform* part = (shuttle->*movingPart).Get();
        if (!part) continue;
        Box box;
        colliders.clear();
        part->gameObject().GetComponentsInChildren(colliders);
        for (const Collider* c : colliders)
            if (c->Enabled()) AddCollider(*c, box);
        const Vec3 at = part->Position();
        if (box.Empty()) {
            box.Add(at - Vec3{0.5f, 0.5f, 0.5f});
            box.Add(at + Vec3{0.5f, 0.5f, 0.5f});
        }
        // The path's ends, as world offsets of the part from where it is now.
        const Transform* parent = part->Parent();
        const Vec3 a = (parent ? parent->TransformPoint(shuttle->point1) : shuttle->point1) - at;
        const Vec3 b = (parent ? parent->TransformPoint(shuttle->point2) : shuttle->point2) - at;
        const Vec3 lo{std::min({0.0f, a.x, b.x}), 0, std::min({0.0f, a.z, b.z})};
        const Vec3 hi{std::max({0.0f, a.x, b.x}), 0, std::max({0.0f, a.z, b.z})};
        CourseThing thing;
        thing.kind = kind;
        thing.zMin = box.min.z + lo.z;
        thing.zMax = box.max.z + hi.z;
        // Until the rocket's back has passed it.
        if (thing.zMax + kRocketHalfLength < z0 || thing.zMin > z1) continue;
        thing.xMin = box.min.x + lo.x - kRocketHalfWidth;
        thing.xMax = box.max.x + hi.x + kRocketHalfWidth;
        // The part runs between the two local points at Speed: its share of the path now, and
        // from last frame's share the way it is going.
        const Vec3 path = shuttle->point2 - shuttle->point1;
        const float length = path.Length();
        if (length > 1e-4f && shuttle->Speed > 0) {
            const float share = Dot(part->LocalPosition() - shuttle->point1, path) / (length * length);
            CourseMemory::Track& track = memory.parts[part];
            if (share > track.share + 1e-5f) track.heading = 1;
            if (share < track.share - 1e-5f) track.heading = -1;
            track.share = share;
            if (track.heading != 0) {
                thing.predicted = true;
                thing.share = share;
                thing.rate = static_cast<float>(track.heading) * shuttle->Speed / length;
                const float offset = (box.min.x + box.max.x) * 0.5f - at.x;
                thing.endX[0] = (parent ? parent->TransformPoint(shuttle->point1) : shuttle->point1).x + offset;
                thing.endX[1] = (parent ? parent->TransformPoint(shuttle->point2) : shuttle->point2).x + offset;
                thing.halfWidth = (box.max.x - box.min.x) * 0.5f + kRocketHalfWidth;
            }
        }
        out.push_back(thing);
    }
}

// The height of `wall`'s column where the rocket passes at world x (z is the wall's): as the
// wall reports it on contact, over the slack around x.
int WallHeightAt(const ObstacleWall& wall, float x) {
    const Vec3 at = wall.transform().Position();
    int best = 0;
    const float band = 0.15f + wall.wallInterval * 0.5f + kWallSlack;
    const size_t n = std::min(wall.m_downWallPos.size(), wall.wallCountList.size());
    for (const float side : {-1.0f, 1.0f}) {
        const float local = wall.transform().InverseTransformPoint({x + side * kWallSlack, at.y, at.z}).x;
        for (size_t c = 0; c < n; ++c)
            if (std::fabs(local - wall.m_downWallPos[c].x) < band) best = std::max(best, wall.wallCountList[c]);
    }
    return best;
}

// Whether a moving part with a foreseen path meets the rocket on its way past the part's z band,
// the rocket's x along the way given by xAt(z).
template <class XAt>
bool PartMeetsRocket(const CourseThing& t, float z0, float forward, const XAt& xAt) {
    constexpr int kSamples = 8;
    const float from = std::max(t.zMin - kRocketHalfLength, z0);
    const float to = std::max(t.zMax + kRocketHalfLength, from);
    for (int i = 0; i <= kSamples; ++i) {
        const float z = from + (to - from) * static_cast<float>(i) / kSamples;
        // Back and forth along the path: a triangle wave of the share.
        float share = std::fmod(t.share + t.rate * (z - z0) / forward, 2.0f);
        if (share < 0) share += 2.0f;
        if (share > 1.0f) share = 2.0f - share;
        const float partX = t.endX[0] + (t.endX[1] - t.endX[0]) * share;
        if (std::fabs(xAt(z) - partX) < t.halfWidth) return true;
    }
    return false;
}

// The scene's active components of type T, as references kept from frame to frame.
template <class T>
void List(Engine& engine, std::vector<Ref<T>>& out) {
    std::vector<T*> found;
    engine.FindObjectsOfType(found);
    out.assign(found.begin(), found.end());
}

// Those of `all` still alive and active, in the scene's order.
template <class T>
void Live(const std::vector<Ref<T>>& all, std::vector<T*>& out) {
    out.clear();
    for (const Ref<T>& r : all)
        if (T* t = r.Get(); t && t->gameObject().ActiveInHierarchy()) out.push_back(t);
}

}  // namespace

void ReadCourseAhead(Engine& engine, const CharacterControl& rocket, float lookAhead, std::vector<CourseThing>& out,
                     CourseMemory& memory) {
    out.clear();
    if (!memory.listed) {
        List(engine, memory.allPickUps);
        List(engine, memory.allWalls);
        List(engine, memory.allGears);
        List(engine, memory.allBridges);
        List(engine, memory.allBoxes);
        memory.listed = true;
    }
    const Vec3 p = rocket.transform().Position();
    const float z0 = p.z;
    const float z1 = p.z + lookAhead;

    // Pick-ups waiting on the course, taken when they come inside the rocket's search sphere.
    std::vector<MinRocke*>& pickUps = memory.pickUps;
    Live(memory.allPickUps, pickUps);
    const Vec3 sphere = p + rocket.center;
    const float radius = rocket.radius * 0.9f;
    for (const MinRocke* m : pickUps) {
        if (m->m_bIsFly) continue;
        const Vec3 q = m->transform().Position();
        const float dy = q.y - sphere.y;
        if (radius * radius <= dy * dy) continue;
        const float reach = std::sqrt(radius * radius - dy * dy);
        if (q.z < sphere.z - reach || q.z > z1) continue;
        CourseThing thing;
        thing.kind = CourseThing::Kind::PickUp;
        thing.zMin = thing.zMax = q.z - rocket.center.z;
        thing.xMin = q.x - rocket.center.x - reach;
        thing.xMax = q.x - rocket.center.x + reach;
        out.push_back(thing);
    }

    // Walls the rocket has not met yet (a wall's trigger goes off at the contact).
    std::vector<ObstacleWall*>& walls = memory.walls;
    Live(memory.allWalls, walls);
    for (const ObstacleWall* w : walls) {
        const BoxCollider* trigger = w->m_boxCollider.Get();
        if (!trigger || !trigger->Enabled()) continue;
        Box box;
        AddCollider(*trigger, box);
        if (box.max.z < z0 || box.min.z > z1) continue;
        CourseThing thing;
        thing.kind = CourseThing::Kind::Wall;
        thing.zMin = box.min.z;
        thing.zMax = box.max.z;
        thing.xMin = box.min.x - kRocketHalfWidth;
        thing.xMax = box.max.x + kRocketHalfWidth;
        thing.wall = w;
        out.push_back(thing);
    }

    Live(memory.allGears, memory.gears);
    Live(memory.allBridges, memory.bridges);
    ReadShuttles(&ObstacleGear::gear, CourseThing::Kind::Gear, z0, z1, memory.gears, out, memory);
    ReadShuttles(&ObstacleBridge::bridge, CourseThing::Kind::Bridge, z0, z1, memory.bridges, out, memory);

    // Dangerous ground: the boxes tagged for it.
    std::vector<BoxCollider*>& boxes = memory.boxes;
    Live(memory.allBoxes, boxes);
    for (const BoxCollider* b : boxes) {
        if (!b->Enabled() || !b->CompareTag(TagLayer::tagObstacleGround)) continue;
        Box box;
        AddCollider(*b, box);
        if (box.max.z + kRocketHalfLength < z0 || box.min.z > z1) continue;
        CourseThing thing;
        thing.kind = CourseThing::Kind::Ground;
        thing.zMin = std::max(box.min.z, z0);
        thing.zMax = std::min(box.max.z, z1);
        thing.xMin = box.min.x - kRocketHalfWidth;
        thing.xMax = box.max.x + kRocketHalfWidth;
        out.push_back(thing);
    }
    // In course order; things level with each other in a fixed order, whatever the scene's.
    std::sort(out.begin(), out.end(), [](const CourseThing& a, const CourseThing& b) {
        if (a.zMin != b.zMin) return a.zMin < b.zMin;
        if (a.kind != b.kind) return a.kind < b.kind;
        if (a.xMin != b.xMin) return a.xMin < b.xMin;
        return a.xMax < b.xMax;
    });
}

float StagesAlongLane(const CharacterControl& rocket, const std::vector<CourseThing>& course, float fromX, float toX,
                      float laneSpeed) {
    const float z0 = rocket.transform().Position().z;
    const float forward = std::max(rocket.moveSpeedForward, 0.01f);
    // Where the rocket is sideways when it has run on to z.
    const auto xAt = [&](float z) {
        const float reach = std::max(z - z0, 0.0f) / forward * laneSpeed;
        return fromX + std::clamp(toX - fromX, -reach, reach);
    };
    float stages = static_cast<float>(rocket.m_iCurRocketFloorCount);
    for (const CourseThing& t : course) {
        const float x = xAt(t.zMin);
        if (x <= t.xMin || x >= t.xMax) continue;
        if (t.predicted && !PartMeetsRocket(t, z0, forward, xAt)) continue;
        switch (t.kind) {
            case CourseThing::Kind::PickUp:
                // A little more for the nearer ones, so the pilot does not put a sure one off.
                stages += 1.0f + 0.05f * (1.0f - std::min((t.zMin - z0) / kLookAhead, 1.0f));
                break;
            case CourseThing::Kind::Wall:
                stages -= static_cast<float>(WallHeightAt(*t.wall, x));
                break;
            case CourseThing::Kind::Gear:
                stages -= 1.0f;
                break;
            case CourseThing::Kind::Bridge:
                stages = 0;
                break;
            case CourseThing::Kind::Ground:
                stages -= (t.zMax - t.zMin) / (forward * kGroundSecondsPerStage);
                break;
        }
        if (stages < 0.5f) return kBrokenScore + (t.zMin - z0);
    }
    return stages;
}

GreedyPilot::GreedyPilot() { m_finger.pressResult = true; }

float GreedyPilot::ChooseLane(Engine& engine, const CharacterControl& rocket) {
    ReadCourseAhead(engine, rocket, kLookAhead, m_course, m_memory);
    const Vec3 world = rocket.transform().Position();
    // The finger steers the local x; the course is read in world x.
    const float offset = world.x - rocket.transform().LocalPosition().x;
    const float current = m_finger.Target();
    float best = current;
    float bestScore = -1e30f;
    for (int i = 0; i < kCandidates; ++i) {
        const float lane = -kLaneHalfWidth + 2 * kLaneHalfWidth * static_cast<float>(i) / (kCandidates - 1);
        // Staying put and the middle win ties: no needless swerves.
        const float score = StagesAlongLane(rocket, m_course, world.x, lane + offset, m_finger.laneSpeed) -
                            0.02f * std::fabs(lane - current) - 0.005f * std::fabs(lane);
        if (score > bestScore) {
            bestScore = score;
            best = lane;
        }
    }
    return best;
}

void GreedyPilot::BeforeStep(Engine& engine, const RunWatch& watch, float frameStep) {
    const CharacterControl* rocket = watch.Rocket();
    if (watch.Attempts() != m_attempt) {
        // A new play scene: the old parts are gone (and their addresses may come again).
        m_memory.parts.clear();
        m_memory.listed = false;
        m_attempt = watch.Attempts();
        // A level tried again starts a little later each time, so the gears and bridges (which
        // run from the scene's start) are elsewhere as the rocket passes: the same line would
        // meet them the same way for ever.
        const int level = engine.settings().GetInt(GameConfig::GameLevel, 1);
        m_retries = level == m_level ? m_retries + 1 : 0;
        m_level = level;
        m_finger.settleSeconds = firstTouchSeconds + kRetryDelaySeconds * static_cast<float>(m_retries % 5);
    }
    const Attempt& a = watch.Current();
    if (rocket && a.started && !a.atPad && a.end == RunEnd::Running && rocket->m_bIsMoveHorizontal)
        m_finger.SetTarget(ChooseLane(engine, *rocket));
    m_finger.BeforeStep(engine, watch, frameStep);
}

}  // namespace apogee::tools

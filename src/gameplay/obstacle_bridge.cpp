/*
 * Runs the shared shuttle routine on the bridge part from Start; the scene fields bound in
 * Describe steer it.
 */
#include "gameplay/obstacle_bridge.h"

#include "engine/scenes/fields.h"
#include "gameplay/shuttle_move.h"

namespace apogee {

Routine ObstacleBridge::Move() {
    // Passed as a member pointer, so the routine can look the part up again each frame.
    return shuttle::Move(*this, &ObstacleBridge::bridge, "ObstacleBridge::Move", "bridge");
}

void ObstacleBridge::Start() { StartRoutine(Move()); }

void ObstacleBridge::Describe(Fields<ObstacleBridge>& f) {
    f.Field("bridge", &ObstacleBridge::bridge);
    f.Field("point1", &ObstacleBridge::point1);
    f.Field("point2", &ObstacleBridge::point2);
    f.Field("Speed", &ObstacleBridge::Speed);
}

}  // namespace apogee

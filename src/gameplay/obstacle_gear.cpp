/*
 * Sets the gear shuttling from Start, with its path and speed taken from the scene fields bound in
 * Describe.
 */
#include "gameplay/obstacle_gear.h"

#include "engine/scenes/fields.h"
#include "gameplay/shuttle_move.h"

namespace apogee {

// The two strings only label log lines; the member pointer selects what moves.
Routine ObstacleGear::Move() { return shuttle::Move(*this, &ObstacleGear::gear, "ObstacleGear::Move", "gear"); }

void ObstacleGear::Start() { StartRoutine(Move()); }

void ObstacleGear::Describe(Fields<ObstacleGear>& f) {
    f.Field("gear", &ObstacleGear::gear);
    f.Field("point1", &ObstacleGear::point1);
    f.Field("point2", &ObstacleGear::point2);
    f.Field("Speed", &ObstacleGear::Speed);
}

}  // namespace apogee

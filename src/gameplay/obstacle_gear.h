#pragma once
// ObstacleGear: a gear that shuttles at constant speed between two local positions, from the
// moment it is first enabled until its object is deactivated or destroyed: first from where the
// scene put it to point1, then back and forth without pausing. Each contact with the rocket
// (tag "ObstacleGear" on its trigger) costs a stage.

#include "engine/core/math.h"
#include "engine/objects/component.h"
#include "engine/objects/ref.h"

namespace apogee {

template <class T>
class Fields;

class ObstacleGear : public Component {
    APOGEE_COMPONENT(ObstacleGear, Component)
public:
    // Scene fields.
    Ref<Transform> gear;  // the moving part
    Vec3 point1;          // first end of the path, a local position of the part
    Vec3 point2;          // second end of the path
    float Speed = 0;      // travel speed, units per second

    // The endless shuttle frame routine.
    Routine Move();

    void Start() override;

    static void Describe(Fields<ObstacleGear>& f);
};

}  // namespace apogee

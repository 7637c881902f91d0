#pragma once
// ObstacleBridge: a bridge part that shuttles between two local positions exactly as a gear
// does (ObstacleGear). A contact with the rocket (tag "ObstacleBridge") breaks it at once.

#include "engine/core/math.h"
#include "engine/objects/component.h"
#include "engine/objects/ref.h"

namespace apogee {

template <class T>
class Fields;

class ObstacleBridge : public Component {
    APOGEE_COMPONENT(ObstacleBridge, Component)
public:
    // Scene fields.
    Ref<Transform> bridge;  // the moving part
    Vec3 point1;            // first end of the path, a local position of the part
    Vec3 point2;            // second end of the path
    float Speed = 0;        // travel speed, units per second

    // The endless shuttle frame routine.
    Routine Move();

    void Start() override;

    static void Describe(Fields<ObstacleBridge>& f);
};

}  // namespace apogee

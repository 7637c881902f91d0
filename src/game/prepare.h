#pragma once
// Prepare: the start-up component of the "Loading" scene. Before its first frame it starts the
// analytics services, reports the game start and asks for the play scene.

#include "engine/objects/component.h"

namespace apogee {

class Prepare : public Component {
    APOGEE_COMPONENT(Prepare, Component)
public:
    void Start() override;
};

}  // namespace apogee

#pragma once
// DestoryCanvas: a marker some templates carry; it has no fields and no behaviour.

#include "engine/objects/component.h"

namespace apogee {

class DestoryCanvas : public Component {
    APOGEE_COMPONENT(DestoryCanvas, Component)
};

}  // namespace apogee

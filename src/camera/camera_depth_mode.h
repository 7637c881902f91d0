#pragma once
// CameraDepthMode: makes the main camera also render a depth texture, set once before the
// component's first frame.

#include "engine/objects/component.h"

namespace apogee {

class CameraDepthMode : public Component {
    APOGEE_COMPONENT(CameraDepthMode, Component)
public:
    void Start() override;
    void Update() override {}
};

}  // namespace apogee

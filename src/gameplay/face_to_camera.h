#pragma once
// FaceToCamera: gives its object the main camera's world orientation at every late frame (after
// the frame's other updates), so it always shows the camera the same side. Without a main
// camera it leaves the object as it is.

#include "engine/objects/component.h"

namespace apogee {

class FaceToCamera : public Component {
    APOGEE_COMPONENT(FaceToCamera, Component)
public:
    void LateUpdate() override;
};

}  // namespace apogee

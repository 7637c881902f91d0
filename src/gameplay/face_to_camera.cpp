#include "gameplay/face_to_camera.h"

#include "engine/render/camera.h"
#include "engine/transform.h"

namespace apogee {

void FaceToCamera::LateUpdate() {
    if (Camera* cam = Camera::Main(engine())) transform().SetRotation(cam->transform().Rotation());
}

}  // namespace apogee

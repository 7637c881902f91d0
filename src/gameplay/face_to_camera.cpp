/*
 * Copies the camera's rotation rather than aiming at its position, so objects stay parallel to the
 * view.
 */
#include "gameplay/face_to_camera.h"

#include "engine/objects/transform.h"
#include "engine/render/camera.h"

namespace apogee {

void FaceToCamera::LateUpdate() {
    if (Camera* cam = Camera::Main(engine())) transform().SetRotation(cam->transform().Rotation());
}

}  // namespace apogee

/*
 * Looks up the main camera once at start and switches on its depth texture; without one it only
 * logs an error.
 */
#include "camera/camera_depth_mode.h"

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "runtime/log.h"

namespace apogee {

void CameraDepthMode::Start() {
    Camera* camera = Camera::Main(engine());
    if (!camera) {
        Log::Error("CameraDepthMode::Start->MainCamera is NULL");
        return;
    }
    camera->SetDepthTextureMode(DepthTextureMode::Depth);
}

}  // namespace apogee

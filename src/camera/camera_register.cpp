/*
 * Registers three camera component types with the ComponentRegistry, which must happen before
 * anything looks them up there.
 */
#include "camera/camera_register.h"

#include "camera/camera_action.h"
#include "camera/camera_center.h"
#include "camera/camera_depth_mode.h"
#include "engine/scenes/component_registry.h"

namespace apogee {

void RegisterCameraComponents() {
    ComponentRegistry::Register<CameraCenter>();
    ComponentRegistry::Register<CameraAction>();
    ComponentRegistry::Register<CameraDepthMode>();
}

}  // namespace apogee

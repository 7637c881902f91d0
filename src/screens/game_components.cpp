/*
 * Runs the art registration and then one component registration per module, so a new module's
 * components reach scene files once its call is added here.
 */
#include "screens/game_components.h"

#include "art/art_register.h"
#include "camera/camera_register.h"
#include "game/game_register.h"
#include "gameplay/gameplay_register.h"
#include "runtime/runtime_register.h"
#include "screens/screens_register.h"
#include "ui/ui_register.h"

namespace apogee {

void RegisterGameComponents() {
    RegisterArt();
    RegisterRuntimeComponents();
    RegisterUiFrameworkComponents();
    RegisterGameFlowComponents();
    RegisterGameplayComponents();
    RegisterCameraComponents();
    RegisterScreensComponents();
}

}  // namespace apogee

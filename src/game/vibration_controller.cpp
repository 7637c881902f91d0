/*
 * Ties the engine's haptics service to a component's lifetime and publishes the newest controller
 * through a static reference.
 */
#include "game/vibration_controller.h"

#include "engine/engine.h"
#include "engine/scenes/fields.h"

namespace apogee {

void VibrationController::Awake() {
    instance = this;
    engine().haptics().Prepare();
}

void VibrationController::OnDestroy() { engine().haptics().Release(); }

void VibrationController::Impact() {
    // The flag starts false, so no tap plays until something sets it.
    if (vibrate) engine().haptics().LightImpact();
}

void VibrationController::Describe(Fields<VibrationController>& f) {
    f.Field("vibrate", &VibrationController::vibrate);
}

}  // namespace apogee

/*
 * Registers the runtime components first, then those of the UI framework.
 */
#include "screens/game_components.h"

#include "runtime/runtime_register.h"
#include "ui/ui_register.h"

namespace apogee {

void RegisterGameComponents() {
    RegisterRuntimeComponents();
    RegisterUiFrameworkComponents();
}

}  // namespace apogee

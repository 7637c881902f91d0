#include "screens/game_components.h"

#include "game/game_register.h"
#include "runtime/runtime_register.h"
#include "ui/ui_register.h"

namespace apogee {

void RegisterGameComponents() {
    RegisterRuntimeComponents();
    RegisterUiFrameworkComponents();
    RegisterGameFlowComponents();
}

}  // namespace apogee

/*
 * Enters UIAnimation into the component registry through one call, RegisterUiFrameworkComponents.
 */
#include "ui/ui_register.h"

#include "engine/scenes/component_registry.h"
#include "ui/ui_animation.h"

namespace apogee {

void RegisterUiFrameworkComponents() { ComponentRegistry::Register<UIAnimation>(); }

}  // namespace apogee

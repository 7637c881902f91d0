#include "game/game_register.h"

#include "engine/component_registry.h"
#include "game/game_scene.h"

namespace apogee {

void RegisterGameFlowComponents() { ComponentRegistry::Register<GameScene>(); }

}  // namespace apogee

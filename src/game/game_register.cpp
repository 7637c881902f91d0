/*
 * Hands five component types of the game flow to the engine's ComponentRegistry, one Register call
 * per type; a further type needs its own line here.
 */
#include "game/game_register.h"

#include "engine/scenes/component_registry.h"
#include "game/game_manager.h"
#include "game/game_scene.h"
#include "game/prepare.h"
#include "game/send_log_mgr.h"
#include "game/vibration_controller.h"

namespace apogee {

void RegisterGameFlowComponents() {
    ComponentRegistry::Register<GameScene>();
    ComponentRegistry::Register<GameManager>();
    ComponentRegistry::Register<Prepare>();
    ComponentRegistry::Register<SendLogMgr>();
    ComponentRegistry::Register<VibrationController>();
}

}  // namespace apogee

/*
 * Makes three SDKManager calls in a fixed order, so progression_init goes out ahead of game_start
 * and before the scene load is requested.
 */
#include "game/prepare.h"

#include "engine/engine.h"
#include "game/scenes.h"
#include "game/sdk_manager.h"

namespace apogee {

void Prepare::Start() {
    SDKManager::InitSocialSdk();
    SDKManager::InitProgressAnalytics();
    SDKManager::LevelLogGameStart();
    engine().LoadScene(Scenes::PlayScene);
}

}  // namespace apogee

/*
 * Looks for a GameManager at every call and prefers its live value; without one, all getters but
 * MaxLevel fall back to the settings store. Nothing is cached, so a manager that appears or goes
 * away is noticed at the next call.
 */
#include "screens/game_info.h"

#include "engine/engine.h"
#include "game/game_config.h"
#include "game/game_manager.h"

namespace apogee {
namespace {
const GameManager* Manager() { return Engine::Current().FindObjectOfType<GameManager>(); }
int Stored(const char* key, int defaultValue) { return Engine::Current().settings().GetInt(key, defaultValue); }
}  // namespace

bool GameInfo::IsSoundOn() {
    if (const GameManager* gm = Manager()) return gm->IsSoundOn();
    // The store keeps the switch as an int, and 1 alone counts as on.
    return Stored(GameConfig::GameSound, GameConfig::DefaultGameSound) == 1;
}

bool GameInfo::IsHapticsOn() {
    if (const GameManager* gm = Manager()) return gm->IsHapticsOn();
    return Stored(GameConfig::GameHaptics, GameConfig::DefaultGameHaptics) == 1;
}

int32_t GameInfo::CurrentLevel() {
    if (const GameManager* gm = Manager()) return gm->CurrentLevel();
    return Stored(GameConfig::GameLevel, GameConfig::DefaultGameLevel);
}

int32_t GameInfo::MaxLevel() {
    if (const GameManager* gm = Manager()) return gm->MaxLevel();
    return 0;
}

int32_t GameInfo::Money() {
    if (const GameManager* gm = Manager()) return gm->Money();
    return Stored(GameConfig::GameMoney, GameConfig::DefaultGameMoney);
}

}  // namespace apogee

#include "game/level_analytics_sdk.h"

#include <string>

#include "engine/engine.h"

namespace apogee {

void LevelAnalyticsSdk::GameStart(Engine& engine) {
    engine.analytics().Report({.sdk = "level", .event = "game_start"});
}

void LevelAnalyticsSdk::Level(Engine& engine, LevelEvent event, int32_t level, int32_t attempt) {
    const char* name = "level_start";
    switch (event) {
        case LevelEvent::Start:
            break;
        case LevelEvent::Complete:
            name = "level_complete";
            break;
        case LevelEvent::Fail:
            name = "level_fail";
            break;
        case LevelEvent::Restart:
            name = "level_restart";
            break;
    }
    engine.analytics().Report({.sdk = "level", .event = name, .level = std::to_string(level), .attempt = attempt});
}

}  // namespace apogee

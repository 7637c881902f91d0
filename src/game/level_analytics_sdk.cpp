#include "game/level_analytics_sdk.h"

#include <string>

#include "engine/engine.h"

namespace apogee {
namespace {
// The level being played: which engine it runs in and the game time of its first touch.
const Engine* g_playEngine = nullptr;
double g_playStartedAt = -1;
}  // namespace

void LevelAnalyticsSdk::PlayStarted(Engine& engine) {
    g_playEngine = &engine;
    g_playStartedAt = engine.time().GameTimePrecise();
}

void LevelAnalyticsSdk::GameStart(Engine& engine) {
    engine.analytics().Report({.sdk = "level", .event = "game_start"});
}

void LevelAnalyticsSdk::Level(Engine& engine, LevelEvent event, int32_t level, int32_t attempt) {
    const char* name = "level_start";
    int64_t playMs = 0;
    const bool finish = event == LevelEvent::Complete || event == LevelEvent::Fail;
    if (finish && g_playEngine == &engine && g_playStartedAt >= 0)
        playMs = static_cast<int64_t>((engine.time().GameTimePrecise() - g_playStartedAt) * 1000.0 + 0.5);
    // A start, a restart or a finish ends the timing: the next level is timed from its own touch.
    g_playEngine = nullptr;
    g_playStartedAt = -1;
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
    engine.analytics().Report(
        {.sdk = "level", .event = name, .level = std::to_string(level), .attempt = attempt, .playMs = playMs});
}

}  // namespace apogee

#pragma once
// LevelAnalyticsSdk: the publisher's level analytics SDK behind SDKManager. Each call becomes
// one Analytics report with sdk "level": "game_start" (no level), then "level_start",
// "level_complete", "level_fail" and "level_restart" with the level as text and the attempt
// number. No score, reward, collection, mission or extra data travels. A complete or fail carries
// the level's play time: game time from the player's first touch (PlayStarted) to the finish,
// 0 when the level was never started by a touch.

#include <cstdint>

namespace apogee {

class Engine;

class LevelAnalyticsSdk {
public:
    enum class LevelEvent { Start, Complete, Fail, Restart };

    LevelAnalyticsSdk() = delete;
    static void GameStart(Engine& engine);
    static void Level(Engine& engine, LevelEvent event, int32_t level, int32_t attempt);
    // The player's first touch of the level: its play time starts (no report of its own).
    static void PlayStarted(Engine& engine);
};

}  // namespace apogee

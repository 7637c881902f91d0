#pragma once
// FlowGame: the headless harness with the game's components, a 1080x1920 screen and a small
// play scene (tests/game/fixtures/scenes/PlayScene.json: the real GameManager, level scene and
// in-game UI switch, with recording panels and an event recorder), so the flow's tests read
// like a player's session: launch, touch, finish, next or retry, quit and launch again.

#include <map>
#include <string>
#include <vector>

#include "engine/services/settings_store.h"
#include "flow_probes.h"
#include "game/game_manager.h"
#include "harness/harness.h"

namespace apogee::test {

class FlowGame {
public:
    // A new engine whose settings store starts with `stored` (an engine restart on the same
    // device passes the previous store's contents).
    explicit FlowGame(const std::map<std::string, int, std::less<>>& stored = {}, float frameStep = 1.0f / 60.0f);

    Harness& h() { return m_h; }
    Engine& engine() { return m_h.engine(); }

    // Loads the play scene at once and steps until the events of its start have been handed out.
    void LaunchPlayScene();
    // Loads the real loading scene and steps until the play scene has started.
    void LaunchFromLoading();

    GameManager& Manager();
    // What the named recording panel was shown with, in order (a test failure when the scene
    // has no such panel).
    const std::vector<ProbePanel::Entry>& Entered(const std::string& name);
    EventProbe& Events();
    // Queues an event as a component would. The root hands it out at its second frame start
    // from now (one frame start swaps the queues), so Handle steps two frames.
    void Send(uint32_t key, EventParam param1 = {});
    void Handle(uint32_t key, EventParam param1 = {});
    // Handle, then the scene load the handler asked for and the new scene's start.
    void HandleAndReload(uint32_t key);

    // Level reports as "event level" ("level_start 1"; "game_start" has no level).
    std::vector<std::string> LevelReports() const;
    const std::vector<AnalyticsReport>& Reports() const;
    const std::map<std::string, int, std::less<>>& Stored() const;

    static constexpr Vec2 kOnStartButton{540, 280};
    static constexpr Vec2 kOpenScreen{540, 1200};

private:
    Harness m_h;
};

}  // namespace apogee::test

/*
 * Builds a headless game around one fixture scene and drives it frame by frame. The constructor
 * registers component types, stored settings and the scene's loader, but loads nothing; a launch
 * method has to run before the manager, panels or event recorder are asked for. Events then go
 * through the shared node manager and take effect only as frames are stepped. Reports and stored
 * values are read straight from the engine's recording services.
 */
#include "flow_game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/scenes/component_registry.h"
#include "engine/scenes/scene_loader.h"
#include "runtime/logic_node_mgr.h"
#include "runtime/object_pool_manager.h"
#include "screens/game_components.h"
#include "ui/ui_manager.h"

namespace apogee::test {
namespace {
// A file that cannot be opened gives an empty string, with no error raised here.
std::string ReadFixture(const std::string& relative) {
    std::ifstream in(std::string(APOGEE_GAME_FIXTURES) + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

FlowGame::FlowGame(const std::map<std::string, int, std::less<>>& stored, float frameStep)
    : m_h({.frameStep = frameStep, .echoLog = std::getenv("APOGEE_ECHO_LOG") != nullptr}) {
    RegisterGameComponents();
    ComponentRegistry::Register<ProbePanel>();
    ComponentRegistry::Register<EventProbe>();
    ObjectPoolManager::ResetInstanceForTests();
    m_h->input().SetScreenSize(1080, 1920);
    // Written before any scene loads, so the game's start code already finds them.
    for (const auto& [key, value] : stored) m_h->settings().SetInt(key, value);
    // The fixture is read again on every load, so a reload starts from the file's contents.
    m_h->RegisterScene("PlayScene", [](Engine& e) {
        return SceneLoader::LoadSceneText(e, "fixtures/scenes/PlayScene.json", ReadFixture("scenes/PlayScene.json"));
    });
}

void FlowGame::LaunchPlayScene() {
    m_h->LoadSceneNow("PlayScene");
    m_h.Step(2);
}

void FlowGame::LaunchFromLoading() {
    m_h->LoadSceneNow("Loading");
    m_h.Step();   // Prepare starts and asks for the play scene, served at the end of the frame
    m_h.Step(3);  // the play scene's start hooks, then the events they sent are handed out
}

GameManager& FlowGame::Manager() { return *GameManager::Instance(); }

// The list belongs to the panel in the current scene. Ask again after a reload, which brings a new
// panel with its own record.
const std::vector<ProbePanel::Entry>& FlowGame::Entered(const std::string& name) {
    if (auto* panel = ComponentCast<ProbePanel>(UIManager::Instance()->GetUIBase(name))) return panel->entered;
    ADD_FAILURE() << "no recording panel " << name << " in the play scene";
    // The failure above does not stop the test, so a reference that outlives the call is still
    // needed.
    static const std::vector<ProbePanel::Entry> none;
    return none;
}

EventProbe& FlowGame::Events() { return *m_h->FindObjectOfType<EventProbe>(); }

void FlowGame::Send(uint32_t key, EventParam param1) { LogicNodeMgr::Instance()->SendEvent(key, std::move(param1)); }

void FlowGame::Handle(uint32_t key, EventParam param1) {
    Send(key, std::move(param1));
    m_h.Step(2);
}

void FlowGame::HandleAndReload(uint32_t key) {
    Handle(key);
    m_h.Step();
}

// The cast away from const is there only to reach the engine; nothing is changed.
const std::vector<AnalyticsReport>& FlowGame::Reports() const {
    return static_cast<RecordingAnalytics&>(const_cast<Harness&>(m_h).engine().analytics()).reports;
}

std::vector<std::string> FlowGame::LevelReports() const {
    std::vector<std::string> out;
    for (const AnalyticsReport& r : Reports())
        if (r.sdk == "level") out.push_back(r.level.empty() ? r.event : r.event + " " + r.level);
    return out;
}

// Refers to the live store, so copy it to carry the values into another game.
const std::map<std::string, int, std::less<>>& FlowGame::Stored() const {
    return static_cast<MemorySettingsStore&>(const_cast<Harness&>(m_h).engine().settings()).Values();
}

}  // namespace apogee::test

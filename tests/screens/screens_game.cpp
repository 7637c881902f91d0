/*
 * Drives a headless run of the play scene for the screen tests and records the events its screens
 * send. The constructor registers the component types and the scene's loader but loads nothing, so
 * a test can still change settings before Launch. After that, objects are found by their path
 * below the canvas, and a tap goes from path to laid-out centre to input. A lookup that fails
 * reports a test failure and still returns a usable object, so the test can go on.
 */
#include "screens_game.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/scenes/component_registry.h"
#include "engine/scenes/scene_loader.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_register.h"
#include "engine/ui/ui_system.h"
#include "runtime/game_even_key.h"
#include "runtime/logic_node_mgr.h"
#include "runtime/object_pool_manager.h"
#include "screens/game_components.h"

namespace apogee::test {
namespace {
std::string ReadFixture(const std::string& relative) {
    // A file that cannot be opened gives an empty string here, not a failure.
    std::ifstream in(std::string(APOGEE_SCREENS_FIXTURES) + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
// The probe listens to these keys alone, so counting any other key through it gives 0 however
// often it is sent.
constexpr uint32_t kRecorded[] = {GameEvenKey::GameStart,      GameEvenKey::GameNext,
                                  GameEvenKey::GameRetry,      GameEvenKey::SettingSuound,
                                  GameEvenKey::SettingHaptics, GameEvenKey::GetRocketHeight};
}  // namespace

int ScreensProbe::Count(uint32_t key) const {
    int n = 0;
    for (const Event& e : events) n += e.key == key ? 1 : 0;
    return n;
}

std::vector<ScreensProbe::Event>& ScreensProbe::History() {
    static std::vector<Event> history;
    return history;
}

int ScreensProbe::HistoryCount(uint32_t key) {
    int n = 0;
    for (const Event& e : History()) n += e.key == key ? 1 : 0;
    return n;
}

void ScreensProbe::Awake() {
    for (uint32_t key : kRecorded) LogicNodeMgr::Instance()->AttachListener(key, this);
}

bool ScreensProbe::HandleEvent(uint32_t key, const EventParam& param1, const EventParam&) {
    // An event whose first parameter is not a bool is recorded with a false flag.
    events.push_back({key, param1.IsBool() && param1.AsBool()});
    History().push_back(events.back());
    if (key != GameEvenKey::GetRocketHeight) return false;  // the game manager handles the rest
    // With answerHeight off the request is still recorded and consumed, but its callback is not
    // invoked.
    if (answerHeight && param1.IsCallBack()) param1.AsCallBack().Invoke(height);
    return true;
}

ScreensGame::ScreensGame(int width, int height) {
    RegisterUiComponents();
    RegisterGameComponents();
    ComponentRegistry::Register<ScreensProbe>();
    ObjectPoolManager::ResetInstanceForTests();
    // History is static and outlives one ScreensGame; uncleared, it would hand a second game in
    // the same process the first one's events.
    ScreensProbe::History().clear();
    m_h->input().SetScreenSize(width, height);
    m_h->RegisterScene("PlayScene", [](Engine& e) {
        return SceneLoader::LoadSceneText(e, "fixtures/scenes/PlayScene.json", ReadFixture("scenes/PlayScene.json"));
    });
}

void ScreensGame::Launch() {
    m_h->LoadSceneNow("PlayScene");
    m_h.Step(2);  // start hooks; the guide's timer shows it on the first update with time
}

ScreensProbe& ScreensGame::Probe() {
    ScreensProbe* probe = m_h->FindObjectOfType<ScreensProbe>();
    if (!probe) {
        ADD_FAILURE() << "no ScreensProbe in the scene";
        // Static because the caller gets a reference that must outlive this call.
        static ScreensProbe none;
        return none;
    }
    return *probe;
}

GameObject& ScreensGame::At(const std::string& path) {
    GameObject* canvas = m_h->Find("Canvas");
    Transform* t = canvas ? canvas->transform().Find(path) : nullptr;
    if (!t) {
        // ADD_FAILURE does not return, so a new object stands in below. TextAt on a missing path
        // thus reports twice: here, and for the text the new object lacks.
        ADD_FAILURE() << "no object Canvas/" << path;
        return m_h.Create("missing " + path);
    }
    return t->gameObject();
}

UiText& ScreensGame::TextAt(const std::string& path) {
    GameObject& go = At(path);
    if (UiText* text = go.GetComponent<UiText>()) return *text;
    ADD_FAILURE() << "no text on Canvas/" << path;
    return go.AddComponent<UiText>();
}

UiImage& ScreensGame::ImageAt(const std::string& path) {
    GameObject& go = At(path);
    if (UiImage* image = go.GetComponent<UiImage>()) return *image;
    ADD_FAILURE() << "no image on Canvas/" << path;
    return go.AddComponent<UiImage>();
}

Vec2 ScreensGame::CenterOf(const std::string& path) {
    // Laying out first keeps the rect current for a panel shown since the last frame.
    m_h->Module<UiSystem>().Layout();
    RectTransform* rect = At(path).GetComponent<RectTransform>();
    return rect ? rect->ScreenRect().Center() : Vec2{};
}

void ScreensGame::TapOn(const std::string& path) { m_h.Tap(CenterOf(path)); }

int ScreensGame::Stored(const char* key, int fallback) { return m_h->settings().GetInt(key, fallback); }

}  // namespace apogee::test

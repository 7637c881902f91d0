#pragma once
// ScreensGame: the headless harness with the game's components and a small play scene
// (fixtures/scenes/PlayScene.json: the real GameManager and level scene with ten layouts, the
// real GameCanvas prefab, and a probe that records the game's events and answers the rocket's
// height), so a test reads like a player's session on the screens: tap a button where it is
// drawn, step frames, read what is shown.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/objects/component.h"
#include "engine/objects/game_object.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "harness/harness.h"
#include "runtime/i_event_listener.h"

namespace apogee::test {

// Records the events the screens send (in order, with their flag) and lets them go on to the
// game manager; answers GetRocketHeight with `height` as the rocket would.
class ScreensProbe : public Component, public IEventListener {
    APOGEE_COMPONENT(ScreensProbe, Component)
public:
    struct Event {
        uint32_t key;
        bool flag;
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> events;
    // Every probe's events since the game was made, across play-scene reloads.
    static std::vector<Event>& History();
    static int HistoryCount(uint32_t key);
    float height = 0.0f;
    bool answerHeight = true;

    int Count(uint32_t key) const;
    void Awake() override;
    bool HandleEvent(uint32_t key, const EventParam& param1, const EventParam& param2) override;
    int32_t GetListenerPriority(uint32_t) override { return 0; }
};

class ScreensGame {
public:
    explicit ScreensGame(int width = 1080, int height = 1920);

    Harness& h() { return m_h; }
    Engine& engine() { return m_h.engine(); }
    // Loads the play scene at once and steps its first frames (the home and game screens shown).
    void Launch();
    ScreensProbe& Probe();

    // An object of the canvas by its path below "Canvas" ("HomePanel/StartBtn"); fails the test
    // when there is none.
    GameObject& At(const std::string& path);
    UiText& TextAt(const std::string& path);
    UiImage& ImageAt(const std::string& path);
    // The centre of the object's rect on the screen, in pixels, as laid out now.
    Vec2 CenterOf(const std::string& path);
    // A finger down and up on the object's centre (two frames).
    void TapOn(const std::string& path);
    bool ActiveInHierarchy(const std::string& path) { return At(path).ActiveInHierarchy(); }
    int Stored(const char* key, int fallback = -99);

private:
    Harness m_h;
};

}  // namespace apogee::test

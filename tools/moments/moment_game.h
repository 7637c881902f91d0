#pragma once
// MomentGame: the real game (Loading into the authored play scene) on a phone-shaped screen,
// driven to the moments a player sees: the home screen, a run with k stages, an obstacle met, the
// pad, the climb, the landing or burn-out, the break-up, the results and the settings. What is on
// the screen can then be measured (the rocket stack's projected box, the HUD's rects) or drawn
// offscreen. Shared by the moments tests and the contact-sheet tool.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui_rect.h"

namespace apogee {

class CharacterControl;
class GameObject;

class MomentGame {
public:
    // A fresh game (memory settings with `stored` values) on a width x height screen.
    MomentGame(int width, int height, const std::map<std::string, int, std::less<>>& stored = {});
    ~MomentGame();
    MomentGame(const MomentGame&) = delete;
    MomentGame& operator=(const MomentGame&) = delete;

    Engine& engine() { return m_engine; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Another screen shape; the UI is laid out again by the next frame.
    void Resize(int width, int height);

    // Loading -> PlayScene: the home screen with the touch guide. False when the scene failed.
    bool Launch();
    void Step(int frames = 1);
    void StepSeconds(float seconds);
    // Steps until `done` holds (true) or `seconds` of game time passed (false).
    bool StepUntil(const std::function<bool()>& done, float seconds);

    void Tap(Vec2 at);
    // A touch in the open middle of the screen: the run starts.
    void TapOpenScreen();
    // The centre of a canvas object ("HomePanel/SettingBtn"); (-1, -1) when it is absent.
    Vec2 CenterOf(std::string_view canvasPath);
    GameObject* CanvasObject(std::string_view canvasPath);
    void TapOn(std::string_view canvasPath);

    // Removes every obstacle and pick-up from the course, so a run keeps the stages it has.
    void ClearCourse();
    // Sends n pick-ups to the rocket (one per frame) and lets the stack and the camera settle.
    void AddStages(int n);
    // Puts an obstacle prefab ("Prefabs/Wall") on the course `ahead` units in front of the rocket.
    GameObject* PlaceAhead(const std::string& prefab, float ahead, float x = 0);
    // Moves the running rocket to `before` units short of the pad and steps until it arrives.
    bool RunToPad(float before = 2.0f);

    CharacterControl* Rocket();
    int Stages();

    // The box on the screen, in pixels from the bottom left, of every mesh of the rocket's stack
    // (its stages and nose), projected through the main camera; empty without a rocket.
    UiRect StackScreenRect();
    struct HudRect {
        std::string name;
        UiRect rect;
    };
    // The HUD's rects visible now: the top bar (settings, debug and money), the level title, the
    // progress bar and the fuel bar with its caption.
    std::vector<HudRect> VisibleHud();

private:
    int m_width;
    int m_height;
    double m_runStart = 0;  // game time when the run began
    Engine m_engine;
};

}  // namespace apogee

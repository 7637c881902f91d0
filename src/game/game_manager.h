#pragma once
// GameManager: the play scene's game flow. At the scene's start it reads the saved settings and
// progress, registers its event keys and the touch input with the logic root, sets the level,
// the rocket, the camera and the UI up, shows the home and game screens, arms the first touch
// and reports the level start. It finishes the run when the rocket reports its end (input off,
// the result reported at once, the result screen 2 s later) and stores the next level or
// retries by reloading the play scene.
//
// The settings and progress are read-only properties for the rest of the game; the two
// switches write through to the settings store when they change. LightShake plays one light
// haptic tap while haptics are on. Nothing here allocates per frame: the flow runs on events.

#include <cstdint>

#include "engine/core/math.h"
#include "runtime/i_event_listener.h"
#include "runtime/input_manager.h"
#include "runtime/singleton.h"

namespace apogee {

class GameManager : public Singleton<GameManager>, public IEventListener {
    APOGEE_COMPONENT(GameManager, Component)
private:
    // Run-time state: the saved settings and progress, read when the play scene starts.
    bool m_bIsSoundOn = true;
    bool m_bIsHapticsOn = true;
    int32_t m_iCurrentLevel = 0;
    int32_t m_iMaxLevel = 0;
    int32_t m_iMoney = 0;

public:
    // The game's touch input, owned here; the rocket subscribes its steering to it.
    InputManager inputManager;

    bool IsSoundOn() const { return m_bIsSoundOn; }
    bool IsHapticsOn() const { return m_bIsHapticsOn; }
    int32_t CurrentLevel() const { return m_iCurrentLevel; }
    int32_t MaxLevel() const { return m_iMaxLevel; }
    int32_t Money() const { return m_iMoney; }

    // Field and store change together ("GameSound" / "GameHaptics" = 1 or 0).
    void EnabelSound(bool enable);
    void EnabelHaptics(bool enable);
    // One light haptic tap while haptics are on; nothing otherwise.
    void LightShake();

    // Set-up of the play scene: settings, registrations, UI registry, pools, level, rocket,
    // camera follow target, in-game UI visibility.
    void InitValue();
    // Set-up of a run: camera to its run view, game screen, one more touch-down subscription.
    void GameStart();
    // Touch-down handler: the first touch of a run outside the UI starts the rocket.
    void OnClickActivePlayer(Vec3 value);
    // Result screen's next button: stores the next level and reloads the play scene.
    void GameNext();
    // Result screen's retry button: reports the restart and reloads the play scene.
    void GameRetry();
    // The rocket's end: result screen in 2 s, input off, result reported at once.
    void GameFinish(bool isSuccess);

    bool HandleEvent(uint32_t key, const EventParam& param1, const EventParam& param2) override;
    int32_t GetListenerPriority(uint32_t eventKey) override;

    void Start() override;
    void OnDestroy() override;

private:
    void ReadSettings();
    void CreatePools();
    // The level scene, the rocket, the camera's follow target and the in-game UI visibility.
    void SetUpLevel();
    void ShowResult(bool isSuccess);
};

}  // namespace apogee

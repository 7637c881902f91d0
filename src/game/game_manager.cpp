#include "game/game_manager.h"

#include <limits>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "game/game_config.h"
#include "game/scenes.h"
#include "game/sdk_manager.h"
#include "game/send_log_mgr.h"
#include "runtime/game_even_key.h"
#include "runtime/input_event_type.h"
#include "runtime/log.h"
#include "runtime/logic_node_mgr.h"
#include "runtime/sound_fx.h"
#include "runtime/timer.h"
#include "ui/ui_args.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"

namespace apogee {
namespace {
constexpr float kResultDelay = 2.0f;  // seconds from the finish to the result screen
constexpr float kGamingMoveTime = 0.0f;
constexpr float kGuideDelay = 0.0f;  // the game screen shows its start guide at once

// The event keys the manager listens to, GameStart (1) to SettingHaptics (6).
constexpr uint32_t kListenedKeys[] = {GameEvenKey::GameStart,  GameEvenKey::GameNext,      GameEvenKey::GameRetry,
                                      GameEvenKey::GameFinish, GameEvenKey::SettingSuound, GameEvenKey::SettingHaptics};
}  // namespace

// --- settings ---

void GameManager::ReadSettings() {
    SettingsStore& store = engine().settings();
    m_bIsSoundOn = store.GetInt(GameConfig::GameSound, GameConfig::DefaultGameSound) == 1;
    SoundFx::SetSoundOn(m_bIsSoundOn);
    m_bIsHapticsOn = store.GetInt(GameConfig::GameHaptics, GameConfig::DefaultGameHaptics) == 1;
    m_iCurrentLevel = store.GetInt(GameConfig::GameLevel, GameConfig::DefaultGameLevel);
    m_iMoney = store.GetInt(GameConfig::GameMoney, GameConfig::DefaultGameMoney);
    // Levels count from 1; a stored 0 or a negative number (a damaged store) would set the level
    // scene up for no layout at all. The store keeps what it holds until the next level is stored.
    if (m_iCurrentLevel < 1) {
        Log::Warn("GameManager::InitValue-> GameLevel " + std::to_string(m_iCurrentLevel) +
                  " is below 1, playing level 1");
        m_iCurrentLevel = 1;
    }
}

void GameManager::EnabelSound(bool enable) {
    m_bIsSoundOn = enable;
    engine().settings().SetInt(GameConfig::GameSound, enable ? 1 : 0);
    SoundFx::SetSoundOn(enable);
    // The switch's own click went unheard while muted: the toggle sounds once sound is back.
    if (enable) SoundFx::Play(SoundEffect::UiToggle);
}

void GameManager::EnabelHaptics(bool enable) {
    m_bIsHapticsOn = enable;
    engine().settings().SetInt(GameConfig::GameHaptics, enable ? 1 : 0);
}

void GameManager::LightShake() {
    if (m_bIsHapticsOn) engine().haptics().LightImpact();
}

// --- flow ---

void GameManager::Start() {
    InitValue();
    UIManager::Instance()->ShowUI(UIConfig::HomePanel, UIArgs::Of({m_iCurrentLevel, m_iMoney}));
    GameStart();
    SDKManager::LevelLogStart(m_iCurrentLevel);
}

void GameManager::InitValue() {
    ReadSettings();
    LogicNodeMgr* root = LogicNodeMgr::Instance();
    for (uint32_t key : kListenedKeys) root->AttachListener(key, this);
    (void)root->AttachLogic(InterfaceRef<ILogic>(&inputManager), LogicType::Update, 0);
    UIManager::Instance()->InitUIMessage();
    CreatePools();
    SetUpLevel();
}

void GameManager::GameStart() {
    LogicNodeMgr::Instance()->SendEvent(GameEvenKey::CameraGaming, kGamingMoveTime);
    UIManager::Instance()->ShowUI(UIConfig::GamePanel, UIArgs::Of({kGuideDelay}));
    inputManager.AddListener(InputEventType::TouchDown, MakeCallback<&GameManager::OnClickActivePlayer>(this));
}

void GameManager::OnClickActivePlayer(Vec3 /*value*/) {
    LogicNodeMgr::Instance()->SendEvent(GameEvenKey::PlayerActive);
    SDKManager::LevelPlayStarted();
    UIManager::Instance()->HideUI(UIConfig::GameGuide);
    inputManager.RemoveListener(InputEventType::TouchDown, MakeCallback<&GameManager::OnClickActivePlayer>(this));
}

void GameManager::GameFinish(bool isSuccess) {
    // The callback owns its flag; bound to this manager, it never runs once the scene is gone.
    (void)Timer::DelayTimer(kResultDelay, DelayCallBack::From(this, [this, isSuccess] { ShowResult(isSuccess); }),
                            TimerType::Once, true);
    inputManager.InputEnable(false);
    if (isSuccess)
        SDKManager::LevelLogComplete(m_iCurrentLevel);
    else
        SDKManager::LevelLogFail(m_iCurrentLevel);
}

void GameManager::ShowResult(bool isSuccess) {
    UIManager::Instance()->ShowUI(UIConfig::ResultPanel, UIArgs::Of({isSuccess}));
}

void GameManager::GameNext() {
    // The level grows without a bound; at the largest integer it stays there instead of wrapping
    // round to a negative level.
    const int32_t next = m_iCurrentLevel < std::numeric_limits<int32_t>::max() ? m_iCurrentLevel + 1 : m_iCurrentLevel;
    engine().settings().SetInt(GameConfig::GameLevel, next);
    engine().LoadScene(Scenes::PlayScene);
}

void GameManager::GameRetry() {
    SendLogMgr::Instance()->LogLevelRetry(m_iCurrentLevel);
    engine().LoadScene(Scenes::PlayScene);
}

// --- events and lifetime ---

namespace {
// A handler's required boolean. Absent: the handler's own line. Of another kind: the reader's
// line; a float or a node read as "false" would finish a won run as lost or switch a setting
// off, so such an event changes nothing either.
bool ReadFlag(const EventParam& param, std::string_view missingLine, bool& value) {
    if (!param.HasValue()) {
        Log::Error(missingLine);
        return false;
    }
    if (!param.IsBool()) {
        (void)param.AsBool();
        return false;
    }
    value = param.AsBool();
    return true;
}
}  // namespace

bool GameManager::HandleEvent(uint32_t key, const EventParam& param1, const EventParam& /*param2*/) {
    bool flag = false;
    switch (key) {
        case GameEvenKey::GameStart:
            GameStart();
            return true;
        case GameEvenKey::GameNext:
            GameNext();
            return true;
        case GameEvenKey::GameRetry:
            GameRetry();
            return true;
        case GameEvenKey::GameFinish:
            if (!ReadFlag(param1, "GameManager::HandleEvent->GameEvenKey.GameFinish : param1 is null", flag))
                return false;
            GameFinish(flag);
            return true;
        case GameEvenKey::SettingSuound:
            if (!ReadFlag(param1, "GameManager::HandleEvent->GameEvenKey.SettingSuound : param1 is null", flag))
                return false;
            EnabelSound(flag);
            return true;
        case GameEvenKey::SettingHaptics:
            if (!ReadFlag(param1, "GameManager::HandleEvent->GameEvenKey.SettingHaptics : param1 is null", flag))
                return false;
            EnabelHaptics(flag);
            return true;
        default:
            return true;
    }
}

int32_t GameManager::GetListenerPriority(uint32_t /*eventKey*/) { return 0; }

void GameManager::OnDestroy() {
    // Tearing the scene down must not make a new root just to leave it.
    if (!LogicNodeMgr::IsInitialized()) return;
    LogicNodeMgr* root = LogicNodeMgr::Instance();
    for (uint32_t key : kListenedKeys) root->DetachListener(key, this);
    root->DetachLogic(&inputManager);
}

}  // namespace apogee

/*
 * Forwards level reports to the static SDKManager from a component whose object is kept across
 * scene loads.
 */
#include "game/send_log_mgr.h"

#include "game/sdk_manager.h"

namespace apogee {

void SendLogMgr::Awake() { engine().DontDestroyOnLoad(gameObject()); }

void SendLogMgr::LogGameStart() { SDKManager::LevelLogGameStart(); }
void SendLogMgr::LogLevelStart(int32_t level) { SDKManager::LevelLogStart(level); }
void SendLogMgr::LogLevelComplete(int32_t level) { SDKManager::LevelLogComplete(level); }
void SendLogMgr::LogLevelFail(int32_t level) { SDKManager::LevelLogFail(level); }
// The retry also clears the play timer, so it belongs before the new attempt's first touch.
void SendLogMgr::LogLevelRetry(int32_t level) { SDKManager::LevelLogRetry(level); }

}  // namespace apogee

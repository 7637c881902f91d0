#pragma once
// SendLogMgr: the analytics component that outlives scene loads. Created on first use (the
// first retry), it marks its object to survive loads, so one instance serves until the game is
// closed. Each method forwards to SDKManager.
//
//   SendLogMgr::Instance()->LogLevelRetry(level);

#include <cstdint>

#include "runtime/singleton.h"

namespace apogee {

class SendLogMgr : public Singleton<SendLogMgr> {
    APOGEE_COMPONENT(SendLogMgr, Component)
public:
    void LogGameStart();
    void LogLevelStart(int32_t level);
    void LogLevelComplete(int32_t level);
    void LogLevelFail(int32_t level);
    void LogLevelRetry(int32_t level);

    void Awake() override;
};

}  // namespace apogee

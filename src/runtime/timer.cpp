#include "runtime/timer.h"

#include <utility>

#include "engine/engine.h"
#include "runtime/log.h"
#include "runtime/logic_node_mgr.h"

namespace apogee {

Timer::Timer(float duration, DelayCallBack delayCallBack, ProgressCallBack progressCallBack, TimerType type,
             bool isAutoStart)
    : timerDuration(duration),
      isAccuming(isAutoStart),
      timerType(type),
      delayCallBack(std::move(delayCallBack)),
      progressCallBack(std::move(progressCallBack)) {}

std::shared_ptr<Timer> Timer::DelayTimer(float duration, DelayCallBack delayCallBack, TimerType timerType,
                                         bool isAutoStart) {
    if (!delayCallBack) {
        Log::Error("Timer::DelayTimer-> delayCallBack is Null");
        return nullptr;
    }
    auto timer =
        std::make_shared<Timer>(duration, std::move(delayCallBack), ProgressCallBack{}, timerType, isAutoStart);
    // A new timer cannot be a duplicate: attached at once, or queued while the root processes.
    (void)LogicNodeMgr::Instance()->AttachLogic(std::shared_ptr<ILogic>(timer), LogicType::Update, 0);
    return timer;
}

std::shared_ptr<Timer> Timer::ProgressTimer(float duration, ProgressCallBack progressCallBack, TimerType timerType,
                                            bool isAutoStart) {
    if (!progressCallBack) {
        Log::Error("Timer::ProgressTimer-> progressCallBack is Null");
        return nullptr;
    }
    auto timer =
        std::make_shared<Timer>(duration, DelayCallBack{}, std::move(progressCallBack), timerType, isAutoStart);
    (void)LogicNodeMgr::Instance()->AttachLogic(std::shared_ptr<ILogic>(timer), LogicType::Update, 1);
    return timer;
}

void Timer::Pause() { isAccuming = false; }

void Timer::Resume() {
    if (timerAccum < timerDuration) isAccuming = true;
}

void Timer::Reset() {
    isAccuming = true;
    timerAccum = 0.0f;
}

void Timer::Cancel() {
    if (LogicNodeMgr::IsInitialized()) LogicNodeMgr::Instance()->DetachLogic(this);
}

void Timer::OnUpdate() {
    if (!isAccuming) return;
    // Called outside a walk, a Cancel below detaches at once and may drop the tree's share of
    // this timer: keep it alive until this update is over.
    const std::shared_ptr<Timer> keepAlive = weak_from_this().lock();

    timerAccum += Engine::Current().time().DeltaTime();
    isAccuming = timerAccum <= timerDuration;
    float progress = 0.0f;
    if (timerAccum > timerDuration) {
        if (delayCallBack) delayCallBack();
        timerAccum = timerDuration;
        switch (timerType) {
            case TimerType::Loop:
                isAccuming = true;
                timerAccum = 0.0f;
                break;
            case TimerType::LoopStop:
                isAccuming = false;
                timerAccum = 0.0f;
                break;
            case TimerType::Once:
                Cancel();
                break;
        }
        progress = 1.0f;
    } else if (timerDuration > 0.0f) {
        progress = timerAccum / timerDuration;
    }
    // A duration of 0 that has not fired yet (a zero time step) reports 0 rather than 0 / 0.
    if (progressCallBack) progressCallBack(progress);
}

}  // namespace apogee

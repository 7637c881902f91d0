#pragma once
// Timer: the one way the game waits for time. A logic leaf of the root's per-frame phase that
// adds each frame's time step to an accumulator and, once the accumulator passes the duration,
// calls its delay callback, or reports a progress fraction to its progress callback every
// running frame.
//
// The factories create a timer, attach it to LogicNodeMgr::Instance() and return it. The root
// keeps an attached timer alive through its registration alone, so a caller that only wants a
// delayed call drops the result (fire and forget); a caller that keeps it can pause, resume,
// reset or cancel it. With a missing callback a factory writes an error line and returns nullptr.
//
//   Timer::DelayTimer(2.0f, MakeCallback<&GameManager::ShowResult>(this), TimerType::Once, true);

#include <memory>

#include "runtime/callback_shapes.h"
#include "runtime/ilogic.h"
#include "runtime/timer_type.h"

namespace apogee {

using DelayCallBack = CallBackItem<>;
using ProgressCallBack = CallBackItem<float>;

class Timer final : public ILogic, public std::enable_shared_from_this<Timer> {
public:
    // Sets the fields; does not attach the timer.
    Timer(float duration, DelayCallBack delayCallBack, ProgressCallBack progressCallBack, TimerType type,
          bool isAutoStart);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Attached to the root's Update phase with priority 0.
    static std::shared_ptr<Timer> DelayTimer(float duration, DelayCallBack delayCallBack, TimerType timerType,
                                             bool isAutoStart);
    // Attached with priority 1, so progress timers run before delay timers and the other
    // priority-0 leaves of the frame.
    static std::shared_ptr<Timer> ProgressTimer(float duration, ProgressCallBack progressCallBack, TimerType timerType,
                                                bool isAutoStart);

    void Pause();
    // Runs again only when the accumulated time is below the duration.
    void Resume();
    void Reset();
    // Detaches from the root when one exists (deferred while the root is processing); the
    // timer's own fields do not change.
    void Cancel();

    void OnFixedUpdate() override {}
    void OnUpdate() override;
    void OnLateUpdate() override {}

    float TimerDuration() const { return timerDuration; }
    float TimerAccum() const { return timerAccum; }
    bool IsAccuming() const { return isAccuming; }
    TimerType GetTimerType() const { return timerType; }

private:
    float timerDuration;
    float timerAccum = 0.0f;
    bool isAccuming;
    TimerType timerType;
    DelayCallBack delayCallBack;
    ProgressCallBack progressCallBack;
};

}  // namespace apogee

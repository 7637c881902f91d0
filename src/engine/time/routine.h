#pragma once
// Frame routines: C++20 coroutines stepped by the engine on their owning component.
//
//   Routine Blink(float seconds) {
//       co_await WaitSeconds(seconds);   // game time
//       co_await NextFrame();
//       co_await EndOfFrame();
//   }
//   component.StartRoutine(Blink(2));
//
// A routine runs synchronously up to its first wait when started. It ends silently (its
// remaining steps never run) when its owner is deactivated or destroyed or stops its routines.

#include <cstdint>
#include <exception>
#include <utility>

#include "engine/time/coro_compat.h"

namespace apogee {

enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, Seconds };

struct RoutineId {
    uint32_t value = 0;
    constexpr bool operator==(const RoutineId&) const = default;
};

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double seconds = 0;  // for WaitKind::Seconds: how long, turned into a deadline on suspend

        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(m_handle, {}); }
    bool Valid() const { return static_cast<bool>(m_handle); }

private:
    explicit Routine(Handle h) : m_handle(h) {}
    void Reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

namespace detail {
struct RoutineWait {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = kind;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resume at the routine step of the next frame.
inline detail::RoutineWait NextFrame() { return {WaitKind::NextFrame, 0}; }
// Resume at the end of this frame, after rendering.
inline detail::RoutineWait EndOfFrame() { return {WaitKind::EndOfFrame, 0}; }
// Resume at the first routine step at which this many seconds of game time have passed.
inline detail::RoutineWait WaitSeconds(float seconds) { return {WaitKind::Seconds, seconds}; }

}  // namespace apogee

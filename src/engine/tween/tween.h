#pragma once
// Tween: a handle to one running tween of the TweenManager. Handles are small values; one that
// outlives its tween (finished, killed, target destroyed) reads as inactive and its setters do
// nothing. Setters return the handle, so a tween is set up in one expression:
//
//   Tweens::Move(rocket.transform(), stand, 1.0f).SetEase(Ease::Linear).OnComplete([this] { Launch(); });

#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/core/callback.h"
#include "engine/tween/ease.h"

namespace apogee {

class TweenManager;
using TweenCallback = Callback<void()>;
// A lambda or other callable taking nothing, as a completion handler.
template <class F>
concept PlainCompletion = std::invocable<F&> && !std::same_as<std::decay_t<F>, TweenCallback>;

class Tween {
public:
    Tween() = default;

    Tween SetEase(Ease ease) const;
    // Waits `seconds` of game time before starting; the start values are read then.
    Tween SetDelay(float seconds) const;
    // Reads the duration given at creation as a speed: units per second for moves and scales,
    // degrees per second for rotations. The duration follows from the distance at the start.
    Tween SetSpeedBased() const;
    // Called once, when the tween reaches its end (not when it is killed or its target dies).
    Tween OnComplete(TweenCallback callback) const;
    template <PlainCompletion F>
    Tween OnComplete(F&& fn) const {
        return OnComplete(TweenCallback::From(std::forward<F>(fn)));
    }

    // True until the tween completes, is killed or loses its target.
    bool IsActive() const;
    // Stops where it is, without the callback.
    void Kill() const;
    // Jumps to the end value and calls the callback.
    void Complete() const;

    bool operator==(const Tween&) const = default;

private:
    friend class TweenManager;
    Tween(TweenManager* manager, uint32_t index, uint32_t generation)
        : m_manager(manager), m_index(index), m_generation(generation) {}

    TweenManager* m_manager = nullptr;
    uint32_t m_index = 0;
    uint32_t m_generation = 0;
};

}  // namespace apogee

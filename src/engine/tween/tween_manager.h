#pragma once
// TweenManager: the engine module that runs tweens once per frame, after the frame routines,
// in game time (time scale applies; a scale of 0 pauses them).
//
// A tween reads its start value when it starts (its first update, after any delay) and writes
// its target every frame; on the last frame it writes the end value exactly, then calls its
// completion callback once. A tween whose target has been destroyed ends quietly at its next
// update: no write, no callback. Tweens started by a callback during an update begin with the
// next frame's update. Shakes return to the position they started from.
//
// Tweens live in reused slots, so a steady stream of tweens allocates nothing beyond what a
// completion callback itself needs.

#include <cstdint>
#include <vector>

#include "engine/core/random.h"
#include "engine/engine.h"
#include "engine/objects/ref.h"
#include "engine/objects/transform.h"
#include "engine/tween/tween.h"

namespace apogee {

enum class TweenKind : uint8_t { Move, MoveX, LocalMove, Rotate, Scale, ShakePosition };

// What a tween does; the Tweens functions fill it in.
struct TweenSpec {
    TweenKind kind = TweenKind::Move;
    Vec3 to;             // end position, scale, or Euler angles; x only for MoveX
    float duration = 0;  // seconds, or a speed once SetSpeedBased
    // Shakes only.
    float strength = 1;
    int vibrato = 10;
    float randomness = 90;
    bool fadeOut = true;
};

class TweenManager final : public EngineModule {
public:
    explicit TweenManager(Engine& engine);

    void AfterRoutines(Engine& engine) override;
    // Advances every tween by `dt` seconds.
    void Update(float dt);

    Tween Start(Transform& target, const TweenSpec& spec);
    // Ends every tween of `target`; with `complete` they first jump to their end and call back.
    int Kill(const Transform& target, bool complete = false);
    void KillAll();
    int ActiveCount() const;
    // Seeds the random source of shakes (tests make them repeatable).
    void SetSeed(uint64_t seed) { m_random.InitState(seed); }

private:
    friend class Tween;

    struct Slot {
        uint32_t generation = 1;
        bool live = false;
        bool begun = false;
        TweenSpec spec;
        Ref<Transform> target;
        Ease ease = kDefaultEase;
        float delay = 0;
        bool speedBased = false;
        double elapsed = 0;
        float duration = 0;
        Vec3 from;
        Quat fromRotation;
        Quat toRotation;
        // Shake path: the current leg between two offsets from `from`.
        int legs = 0;
        int leg = 0;
        Vec3 legFrom;
        Vec3 legTo;
        Vec3 lastDirection;
        TweenCallback onComplete;
    };
    struct Running {
        uint32_t index;
        uint32_t generation;
    };

    Slot* Find(const Tween& handle);
    const Slot* Find(const Tween& handle) const;
    void Begin(Slot& s, Transform& t);
    void Apply(Slot& s, Transform& t, float progress, bool done);
    void NextLeg(Slot& s);
    // Ends the tween in slot `index`, with or without its end write and callback.
    void Finish(uint32_t index, bool complete);
    void Free(uint32_t index);

    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
    std::vector<Running> m_running;   // update order: start order
    std::vector<Running> m_incoming;  // started during an update
    std::vector<Running> m_killList;
    bool m_updating = false;
    Random m_random;
};

}  // namespace apogee

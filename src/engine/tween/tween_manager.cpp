/*
 * Advances tweens that live in reusable slots, addressed by index and generation. Start fills a
 * slot, Update counts down its delay, has Begin read the start values, and then has Apply write
 * the eased value to the target. Free raises the generation, so old handles and list entries stop
 * matching without being searched for. The running list may therefore hold stale entries, which
 * Update skips and then erases.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cmath>

namespace apogee {

TweenManager::TweenManager(Engine&) {
    m_slots.reserve(64);
    m_free.reserve(64);
    m_running.reserve(64);
    m_incoming.reserve(16);
}

void TweenManager::AfterRoutines(Engine& engine) { Update(engine.time().DeltaTime()); }

// A tween started from a callback during Update goes to m_incoming and first moves in the next
// Update. The slot's generation is not reset, so handles to its former tween stay dead.
Tween TweenManager::Start(Transform& target, const TweenSpec& spec) {
    uint32_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        index = static_cast<uint32_t>(m_slots.size());
        m_slots.emplace_back();
    }
    Slot& s = m_slots[index];
    s.live = true;
    s.begun = false;
    s.spec = spec;
    s.target = Ref<Transform>(target);
    s.ease = kDefaultEase;
    s.delay = 0;
    s.speedBased = false;
    s.elapsed = 0;
    s.duration = spec.duration;
    s.onComplete = {};
    (m_updating ? m_incoming : m_running).push_back({index, s.generation});
    return Tween(this, index, s.generation);
}

// A handle made with generation 4 finds nothing once Free has raised its slot to 5, even if a new
// tween lives there.
TweenManager::Slot* TweenManager::Find(const Tween& h) {
    if (h.m_manager != this || h.m_index >= m_slots.size()) return nullptr;
    Slot& s = m_slots[h.m_index];
    return s.live && s.generation == h.m_generation ? &s : nullptr;
}

const TweenManager::Slot* TweenManager::Find(const Tween& h) const { return const_cast<TweenManager*>(this)->Find(h); }

void TweenManager::Begin(Slot& s, Transform& t) {
    s.begun = true;
    const TweenSpec& spec = s.spec;
    float distance = 0;
    switch (spec.kind) {
        case TweenKind::Move:
            s.from = t.Position();
            distance = Distance(s.from, spec.to);
            break;
        case TweenKind::MoveX:
            s.from = t.Position();
            distance = std::fabs(spec.to.x - s.from.x);
            break;
        case TweenKind::LocalMove:
            s.from = t.LocalPosition();
            distance = Distance(s.from, spec.to);
            break;
        case TweenKind::Rotate: {
            s.fromRotation = t.Rotation();
            s.toRotation = Quat::Euler(spec.to);
            // The angle between the rotations: 90 degrees apart gives a dot of 0.707 and 2 * acos
            // of that is 90. The absolute value is needed because q and -q are the same rotation,
            // and the cap at 1 keeps rounding from pushing acos out of its domain.
            const float d = std::min(1.0f, std::fabs(Dot(s.fromRotation, s.toRotation)));
            distance = 2.0f * std::acos(d) * kRad2Deg;
            break;
        }
        case TweenKind::Scale:
            s.from = t.LocalScale();
            distance = Distance(s.from, spec.to);
            break;
        case TweenKind::ShakePosition:
            s.from = t.LocalPosition();
            // A vibrato of 10 over 0.5 s gives 5 legs. Two is the least: one out and one home.
            s.legs = std::max(2, static_cast<int>(static_cast<float>(spec.vibrato) * spec.duration));
            // NextLeg increments first and starts from the previous leg's end, so -1 and a zero
            // offset make leg 0 start at home.
            s.leg = -1;
            s.legTo = {};
            NextLeg(s);
            return;  // a shake has no speed
    }
    // A distance of 6 at speed 3 takes 2 s. A speed of zero or less gives duration 0, which Update
    // finishes at once.
    if (s.speedBased) s.duration = spec.duration > 0 ? distance / spec.duration : 0;
}

// Leg ends are offsets from s.from, the local position at the start, not positions.
void TweenManager::NextLeg(Slot& s) {
    ++s.leg;
    s.legFrom = s.legTo;
    if (s.leg >= s.legs - 1) {
        s.legTo = {};  // the last leg returns home
        return;
    }
    const TweenSpec& spec = s.spec;
    Vec3 direction;
    if (s.leg == 0) {
        direction = m_random.OnUnitSphere();
    } else {
        // Swing back the way it came, turned by up to `randomness` degrees.
        const Vec3 back = -s.lastDirection;
        Vec3 axis = Cross(back, m_random.OnUnitSphere());
        // The cross product vanishes when the random vector is nearly parallel to `back`; Up or
        // Right, whichever is clearly not parallel, then supplies the axis.
        if (axis.SqrLength() < 1e-8f) axis = Cross(back, std::fabs(back.y) < 0.9f ? Vec3::Up() : Vec3::Right());
        direction = Quat::AngleAxis(m_random.Range(-spec.randomness, spec.randomness), axis) * back;
    }
    s.lastDirection = direction;
    // With 5 legs the fade runs 0.8, 0.6, 0.4, 0.2, and the last leg goes to zero above.
    const float fade = spec.fadeOut ? static_cast<float>(s.legs - 1 - s.leg) / static_cast<float>(s.legs) : 1.0f;
    s.legTo = direction * (spec.strength * fade);
}

// When done, the stored end value is written instead of an interpolated one, so the target lands
// on it without rounding.
void TweenManager::Apply(Slot& s, Transform& t, float progress, bool done) {
    const TweenSpec& spec = s.spec;
    const float e = done ? 1.0f : EaseValue(s.ease, progress);
    switch (spec.kind) {
        case TweenKind::Move:
            t.SetPosition(done ? spec.to : Lerp(s.from, spec.to, e));
            break;
        case TweenKind::MoveX: {
            // Y and z are read anew at each step, so something else may move the target along them
            // meanwhile.
            Vec3 p = t.Position();
            p.x = done ? spec.to.x : Lerp(s.from.x, spec.to.x, e);
            t.SetPosition(p);
            break;
        }
        case TweenKind::LocalMove:
            t.SetLocalPosition(done ? spec.to : Lerp(s.from, spec.to, e));
            break;
        case TweenKind::Rotate:
            t.SetRotation(done ? s.toRotation : Slerp(s.fromRotation, s.toRotation, e));
            break;
        case TweenKind::Scale:
            t.SetLocalScale(done ? spec.to : Lerp(s.from, spec.to, e));
            break;
        case TweenKind::ShakePosition: {
            if (done) {
                t.SetLocalPosition(s.from);
                break;
            }
            // Eased progress 0.5 over 5 legs gives 2.5: halfway through leg 2. The clamp is needed
            // because back curves leave 0..1.
            const float along = Clamp(e, 0.0f, 1.0f) * static_cast<float>(s.legs);
            // Progress 1 would give leg 5 of 0..4, hence the cap. A long step may pass several
            // legs; each is still generated, since its start and direction come from the one
            // before.
            const int leg = std::min(s.legs - 1, static_cast<int>(along));
            while (s.leg < leg) NextLeg(s);
            t.SetLocalPosition(s.from + Lerp(s.legFrom, s.legTo, Clamp01(along - static_cast<float>(s.leg))));
            break;
        }
    }
}

void TweenManager::Update(float dt) {
    m_updating = true;
    for (size_t i = 0; i < m_running.size(); ++i) {
        const Running r = m_running[i];
        Slot* s = &m_slots[r.index];
        if (!s->live || s->generation != r.generation) continue;
        Transform* t = s->target.Get();
        if (!t) {
            Free(r.index);  // the target is gone: end quietly
            continue;
        }
        float step = dt;
        if (s->delay > 0) {
            s->delay -= step;
            if (s->delay > 0) continue;
            // The time left over after the delay counts towards the tween: a delay of 0.1 with a
            // step of 0.25 leaves 0.15.
            step = -s->delay;
            s->delay = 0;
        }
        if (!s->begun) Begin(*s, *t);
        s->elapsed += step;
        // The duration test comes first and also keeps the division below from seeing zero.
        const bool done = s->duration <= 0 || s->elapsed >= static_cast<double>(s->duration) - 1e-6;
        Apply(*s, *t, done ? 1.0f : static_cast<float>(s->elapsed / s->duration), done);
        if (done) {
            // The callback may start tweens (and so grow m_slots): nothing of the slot is used after it.
            const TweenCallback callback = std::move(s->onComplete);
            // Freed before the call, so inside the callback the handle already reads as inactive
            // and a new tween can take the slot.
            Free(r.index);
            callback();
        }
    }
    m_updating = false;
    std::erase_if(m_running, [this](const Running& r) {
        const Slot& s = m_slots[r.index];
        return !s.live || s.generation != r.generation;
    });
    m_running.insert(m_running.end(), m_incoming.begin(), m_incoming.end());
    m_incoming.clear();
}

void TweenManager::Finish(uint32_t index, bool complete) {
    Slot& s = m_slots[index];
    Transform* t = s.target.Get();
    if (!complete || !t) {
        Free(index);
        return;
    }
    // Begin must run even if the delay is still pending, because it sets the end rotation and the
    // home position of a shake that Apply writes.
    if (!s.begun) Begin(s, *t);
    Apply(s, *t, 1.0f, true);
    const TweenCallback callback = std::move(s.onComplete);
    Free(index);
    callback();
}

void TweenManager::Free(uint32_t index) {
    Slot& s = m_slots[index];
    s.live = false;
    ++s.generation;
    s.onComplete = {};
    s.target.Reset();
    m_free.push_back(index);
}

int TweenManager::Kill(const Transform& target, bool complete) {
    // Collect first: completion callbacks may start new tweens on the same target, which live on.
    const ObjectId id = target.Id();
    m_killList.clear();
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].live && m_slots[i].target.Id() == id)
            m_killList.push_back({static_cast<uint32_t>(i), m_slots[i].generation});
    int n = 0;
    for (size_t i = 0; i < m_killList.size(); ++i) {
        const Running r = m_killList[i];
        const Slot& s = m_slots[r.index];
        if (!s.live || s.generation != r.generation) continue;
        Finish(r.index, complete);
        ++n;
    }
    return n;
}

// Runs no completion callbacks. Entries left in the running list no longer match their slots and
// go at the next Update.
void TweenManager::KillAll() {
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].live) Free(static_cast<uint32_t>(i));
}

int TweenManager::ActiveCount() const {
    int n = 0;
    // Counts slots, not m_running, which can hold stale entries and lacks tweens started during an
    // Update; delayed tweens count too.
    for (const Slot& s : m_slots) n += s.live ? 1 : 0;
    return n;
}

}  // namespace apogee

#include "engine/time/scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/objects/component.h"
#include "engine/objects/game_object.h"

namespace apogee {
namespace {
// Game time adds float frame steps, each within 2^-24 of its true length (and one more rounding
// for the time scale), so after a wait of T it can lie about 1.2e-7 * T short: allow 8 times that.
constexpr double kRoundingPerSecond = 1e-6;
constexpr double kRoundingFloor = 1e-9;
}  // namespace

Scheduler::~Scheduler() { Clear(); }

RoutineId Scheduler::Start(Component& owner, Routine routine, uint64_t frame, double now) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    const RoutineId id{m_nextId++};
    m_entries.push_back({Ref<Component>(owner), h, id, WaitKind::None, frame, now, 0, false, false});
    ++m_passDepth;
    Resume(m_entries.size() - 1, frame, now);
    --m_passDepth;
    Compact();
    return id;
}

void Scheduler::Resume(size_t index, uint64_t frame, double now) {
    Routine::Handle h = m_entries[index].handle;
    m_entries[index].running = true;
    h.resume();
    // The vector may have grown while the routine ran (it can start others): index again.
    Entry& e = m_entries[index];
    e.running = false;
    if (h.done() || e.cancelled) {
        e.cancelled = true;
        return;
    }
    auto& promise = h.promise();
    e.wait = promise.wait;
    e.frame = frame;
    e.deadline = now + promise.seconds;
    e.slack = kRoundingFloor + std::fabs(promise.seconds) * kRoundingPerSecond;
}

static bool OwnerCanRun(const Ref<Component>& owner) {
    Component* c = owner.Get();
    return c && c->gameObject().ActiveInHierarchy() && !c->gameObject().IsDestroyed();
}

void Scheduler::RunFrame(uint64_t frame, double now) {
    ++m_passDepth;
    const size_t count = m_entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = m_entries[i];
        if (e.cancelled) continue;
        if (!OwnerCanRun(e.owner)) {
            e.cancelled = true;
            continue;
        }
        const bool due = (e.wait == WaitKind::NextFrame && e.frame < frame) ||
                         (e.wait == WaitKind::Seconds && e.frame < frame && now >= e.deadline - e.slack);
        if (due) Resume(i, frame, now);
    }
    --m_passDepth;
    Compact();
}

void Scheduler::RunEndOfFrame(uint64_t frame, double now) {
    ++m_passDepth;
    const size_t count = m_entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = m_entries[i];
        if (e.cancelled || e.wait != WaitKind::EndOfFrame) continue;
        if (!OwnerCanRun(e.owner)) {
            e.cancelled = true;
            continue;
        }
        Resume(i, frame, now);
    }
    --m_passDepth;
    Compact();
}

void Scheduler::Stop(RoutineId id) {
    for (Entry& e : m_entries)
        if (e.id == id) e.cancelled = true;
    Compact();
}

void Scheduler::StopAll(const Component& owner) {
    for (Entry& e : m_entries)
        if (e.owner.Id() == owner.Id()) e.cancelled = true;
    Compact();
}

size_t Scheduler::RunningCount() const {
    return static_cast<size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.cancelled; }));
}

void Scheduler::Compact() {
    // Frames are freed only outside a pass, and never while their own body is on the stack.
    if (m_passDepth > 0) return;
    auto it = std::remove_if(m_entries.begin(), m_entries.end(), [](Entry& e) {
        if (!e.cancelled || e.running) return false;
        e.handle.destroy();
        return true;
    });
    m_entries.erase(it, m_entries.end());
}

void Scheduler::Clear() {
    for (Entry& e : m_entries) e.cancelled = true;
    m_passDepth = 0;
    Compact();
}

}  // namespace apogee

#include "engine/input/input.h"

#include <algorithm>

namespace apogee {

void Input::FingerDown(int id, Vec2 p) { m_pending.push_back({RawKind::Down, id, p}); }
void Input::FingerMove(int id, Vec2 p) { m_pending.push_back({RawKind::Move, id, p}); }
void Input::FingerUp(int id, Vec2 p) { m_pending.push_back({RawKind::Up, id, p}); }
void Input::FingerCancel(int id) { m_pending.push_back({RawKind::Cancel, id, {}}); }

Touch* Input::FindTouch(int id) {
    for (Touch& t : m_touches)
        if (t.fingerId == id) return &t;
    return nullptr;
}

void Input::BeginFrame() {
    // Touches that ended last frame leave the list; the rest start the frame stationary.
    std::erase_if(m_touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : m_touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }

    // Events held back from the previous frame come first, then this frame's, in order.
    m_carry.insert(m_carry.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
    std::swap(m_pending, m_carry);  // m_pending now holds the events to apply

    for (const RawEvent& e : m_pending) {
        // A finger shows one phase per frame: a quick tap is seen as began, then ended. Once an
        // event of a finger waits for the next frame, its later events wait too, in order.
        const bool held =
            std::any_of(m_carry.begin(), m_carry.end(), [&](const RawEvent& c) { return c.fingerId == e.fingerId; });
        Touch* t = FindTouch(e.fingerId);
        const bool ended = t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
        const bool began = t && t->phase == TouchPhase::Began;
        if (held || (ended && e.kind == RawKind::Down) || (began && e.kind == RawKind::Up)) {
            m_carry.push_back(e);
            continue;
        }
        if (e.kind == RawKind::Down && !t) {
            m_touches.push_back({e.fingerId, e.position, {}, TouchPhase::Began});
            continue;
        }
        if (!t || ended) continue;  // no such finger, or already ended: nothing to move
        if (e.kind == RawKind::Cancel) {
            t->phase = TouchPhase::Canceled;
            continue;
        }
        if (began) {
            t->position = e.position;  // moving in the frame it went down keeps it Began
            continue;
        }
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        t->phase = e.kind == RawKind::Up ? TouchPhase::Ended : TouchPhase::Moved;
    }
    m_pending.clear();
}

}  // namespace apogee

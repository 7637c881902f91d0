// UiSystem's hit testing and touch routing: which node a finger is over, and presses, drags and
// releases delivered to the selectables under them.
#include <algorithm>

#include "engine/ui/ui_selectable.h"
#include "engine/ui/ui_system.h"

namespace apogee {

// ---------------------------------------------------------------------------------------------
// Hit testing and touch routing

UiSystem::HitAt UiSystem::HitNode(Vec2 pixels) const {
    // Roots and nodes are walked from last to first, the reverse of drawing order, so the first
    // match is the topmost.
    for (size_t r = m_roots.size(); r-- > 0;) {
        const Root& root = m_roots[r];
        if (!root.screen) continue;
        // Node rects are in canvas units: pixel 300 at scale 1.5 is tested as 200.
        const Vec2 p = pixels / root.scale;
        for (uint32_t i = root.nodeCount; i-- > 0;) {
            const uint32_t index = root.firstNode + i;
            const Node& n = m_nodes[index];
            // A graphic that is skipped here does not end the search, so the touch passes through
            // to whatever lies beneath it.
            if (!n.graphic || !n.blocks || !n.graphic->RaycastTarget()) continue;
            // The test uses the node's rectangle alone. Rounded corners, fill amount and alpha
            // play no part, so a fully transparent image can still take a touch.
            if (n.canvasRect.Contains(p)) return {static_cast<int>(index), static_cast<int>(r)};
        }
    }
    return {};
}

// Starts at the node itself and climbs until the parent index is -1. The first selectable found is
// returned even if it is not interactable, so a disabled button does not hand its press to one
// further up.
UiSelectable* UiSystem::SelectableAbove(int node) const {
    for (int i = node; i >= 0; i = m_nodes[static_cast<size_t>(i)].parent)
        if (UiSelectable* s = m_nodes[static_cast<size_t>(i)].selectable) return s;
    return nullptr;
}

UiSystem::Hit UiSystem::HitTest(Vec2 pixels) const {
    const HitAt at = HitNode(pixels);
    if (at.node < 0) return {};
    return {m_nodes[static_cast<size_t>(at.node)].graphic, SelectableAbove(at.node)};
}

bool UiSystem::IsPointerOverUi(int fingerId) const {
    for (const Finger& f : m_fingers)
        if (f.id == fingerId) return f.overUi;
    // Unknown fingers count as not over the UI. A lifted finger keeps its entry through the frame
    // it ended in, so the answer still holds there.
    return false;
}

UiSystem::Finger* UiSystem::FindFinger(int id) {
    for (Finger& f : m_fingers)
        if (f.id == id) return &f;
    return nullptr;
}

void UiSystem::BeginFrame(Engine&) {
    Layout();
    RouteTouches();
}

void UiSystem::BeforeSceneUnload(Engine&) {
    // Fingers keep their over-UI answer across a load; their presses end with the old scene.
    for (Finger& f : m_fingers) f.pressed.Reset();
    // Emptied with the presses, so the next routing does not try to reset widgets of the old
    // scene.
    m_pressedVisuals.clear();
}

void UiSystem::RouteTouches() {
    m_released.clear();
    for (const Ref<UiSelectable>& s : m_pressedVisuals)
        if (UiSelectable* sel = s.Get()) {
            // Flags are cleared first and set again at the end, before any tint is applied. A
            // widget held across frames therefore goes straight back to pressed without showing
            // its released look.
            sel->m_pressedVisual = false;
            m_released.push_back(s);
        }
    m_pressedVisuals.clear();
    for (Finger& f : m_fingers) f.seen = false;

    // Handlers may change the scene: lay out again before the next hit test that follows one.
    const auto fresh = [this] {
        if (m_layoutStale) Layout();
    };
    const auto overPressed = [&](const Finger& f, Vec2 pixels) {
        fresh();
        const HitAt at = HitNode(pixels);
        // Compares selectables, not graphics, so moving from a button's label to its background
        // still counts as over it. Another element on top of the button makes this false.
        return at.node >= 0 && SelectableAbove(at.node) == f.pressed.Get();
    };

    for (const Touch& touch : m_engine.input().Touches()) {
        Finger* f = FindFinger(touch.fingerId);
        if (touch.phase == TouchPhase::Began || !f) {
            if (!f) {
                m_fingers.push_back({});
                f = &m_fingers.back();
            }
            *f = Finger{};
            f->id = touch.fingerId;
            f->seen = true;
            if (touch.phase != TouchPhase::Began) continue;  // went down before the UI knew of it
            fresh();
            const HitAt at = HitNode(touch.position);
            // True for any graphic hit, even a plain panel with no selectable, so the game can
            // ignore touches on it.
            f->overUi = at.node >= 0;
            if (at.node < 0) continue;
            // Kept for the whole press, so drag positions stay in the units of the canvas where it
            // began, even when the finger moves over another one.
            f->scale = m_roots[static_cast<size_t>(at.root)].scale;
            UiSelectable* sel = SelectableAbove(at.node);
            if (!sel || !sel->IsInteractable()) continue;
            f->pressed = sel;
            f->over = true;
            sel->OnPointerDown({f->id, touch.position / f->scale, true});
            m_layoutStale = true;
            continue;
        }
        f->seen = true;
        UiSelectable* sel = f->pressed.Get();
        if (!sel) continue;
        const Vec2 canvasPos = touch.position / f->scale;
        switch (touch.phase) {
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                f->over = overPressed(*f, touch.position);
                sel->OnPointerDrag({f->id, canvasPos, f->over});
                break;
            case TouchPhase::Ended:
                // Has to come before the reset: overPressed compares with f.pressed, and against
                // an empty press a graphic with no selectable would count as a match.
                f->over = overPressed(*f, touch.position);
                f->pressed.Reset();
                sel->OnPointerUp({f->id, canvasPos, f->over});
                f->over = false;
                break;
            case TouchPhase::Canceled:
                // A cancel skips the hit test and reports not over, wherever the finger is.
                f->pressed.Reset();
                f->over = false;
                sel->OnPointerUp({f->id, canvasPos, false});
                break;
            case TouchPhase::Began:
                break;
        }
        m_layoutStale = true;
    }
    // Removes fingers that had no touch this frame. Those that ended in this frame were marked
    // seen and go in the next.
    std::erase_if(m_fingers, [](const Finger& f) { return !f.seen; });

    for (const Finger& f : m_fingers)
        if (UiSelectable* sel = f.pressed.Get(); sel && f.over) {
            // Needs both the press and the finger being over it: sliding off a button drops its
            // pressed look while the press goes on, and sliding back restores it.
            sel->m_pressedVisual = true;
            m_pressedVisuals.emplace_back(sel);
        }
    // Tints follow at once; rects wait for the next layout (the draw list makes one).
    for (const Ref<UiSelectable>& s : m_released)
        if (UiSelectable* sel = s.Get()) sel->ApplyTint();
    for (const Ref<UiSelectable>& s : m_pressedVisuals)
        if (UiSelectable* sel = s.Get()) sel->ApplyTint();
}

}  // namespace apogee

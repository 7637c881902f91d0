#pragma once
// InputManager: turns the engine's touch list into touch-down, touch-move and touch-up
// callbacks, once per frame from OnUpdate. A plain object, not a component: its owner attaches
// it to the logic root as a per-frame leaf and detaches it again.
//
// Only the first touch of the list is followed. A touch that the UI reports as over a UI
// element is left to the UI (nothing is processed that frame). A move reports the movement in
// pixels since the last processed position, as (dx, dy, 0). In two-finger mode two fingers
// raise nothing; the second finger's down position is recorded.
//
//   input.AddListener(InputEventType::TouchMove, MakeCallback<&Rocket::OnTouchMove>(this));

#include <cstdint>

#include "engine/core/callback.h"
#include "engine/core/math.h"
#include "runtime/ilogic.h"
#include "runtime/input_event_type.h"

namespace apogee {

// One subscriber: a handler taking the touch position (or the movement) in pixels.
using EventCallBack = Callback<void(Vec3)>;

class InputManager : public ILogic {
public:
    // Subscribes to the slot the type code selects; codes without a slot are ignored.
    void AddListener(int32_t eventType, const EventCallBack& eventCallBack);
    // Removes the most recently added equal subscription from that slot, if any.
    void RemoveListener(int32_t eventType, const EventCallBack& eventCallBack);

    bool InputEnable() const { return m_bIsEnable; }
    void InputEnable(bool enable) { m_bIsEnable = enable; }
    bool DoubleTouch() const { return m_bIsDoubleTouch; }
    void DoubleTouch(bool doubleTouch) { m_bIsDoubleTouch = doubleTouch; }

    Vec3 ClickDownPosition() const { return m_vClickDownPosition; }
    Vec3 ClickUpPosition() const { return m_vClickUpPosition; }
    Vec3 Click2DownPosition() const { return m_vClick2DownPosition; }

    void OnFixedUpdate() override {}
    void OnUpdate() override;
    void OnLateUpdate() override {}

private:
    using Slot = CallbackList<void(Vec3)>;
    Slot* SlotOf(int32_t eventType);

    Slot TouchDownEvent;
    Slot TouchUPEvent;
    Slot TouchMoveEvent;
    Slot DoubleTouchEvent;      // can be subscribed to; two-finger mode raises nothing
    Slot DoubleTouchMoveEvent;  // likewise
    [[maybe_unused]] bool m_bIsLBtnDown = false;
    bool m_bIsEnable = true;
    bool m_bIsDoubleTouch = false;
    bool m_bIsIgnoreUI = false;
    Vec3 m_vClickDownPosition;
    Vec3 m_vClickUpPosition;
    Vec3 m_vClick2DownPosition;
    // The finger whose position m_vClickDownPosition holds, while it is followed frame after
    // frame; -1 when no finger is followed. A move of any other finger (the first finger
    // lifted and the second became the first touch, or the finger went down while input was
    // off or in two-finger mode) restarts from its own position instead of jumping.
    int m_iTrackedFingerId = -1;
};

}  // namespace apogee

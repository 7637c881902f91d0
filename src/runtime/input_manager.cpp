/*
 * Turns the engine's touch list into slot invocations, with at most one slot raised per OnUpdate.
 * OnUpdate passes a chain of gates (input enabled, a touch present, UI, two-finger mode), and what
 * gets through is switched on the phase of the first touch. The gates that stop a frame also reset
 * m_iTrackedFingerId, so a later move starts from a fresh position. AddListener and RemoveListener
 * reach the same slots through SlotOf.
 */
#include "runtime/input_manager.h"

#include "engine/engine.h"

namespace apogee {

namespace {
Vec3 ScreenPoint(Vec2 position) { return {position.x, position.y, 0.0f}; }
}  // namespace

// The left-button names share codes 1, 2 and 6 with the touch names, so a subscription to LBtnDown
// lands in TouchDownEvent.
InputManager::Slot* InputManager::SlotOf(int32_t eventType) {
    switch (eventType) {
        case InputEventType::TouchDown:
            return &TouchDownEvent;
        case InputEventType::TouchUp:
            return &TouchUPEvent;
        case InputEventType::TouchMove:
            return &TouchMoveEvent;
        case InputEventType::DoubleTouch:
            return &DoubleTouchEvent;
        case InputEventType::DoubleTouchMove:
            return &DoubleTouchMoveEvent;
        default:
            return nullptr;  // RBtnDown, RBtnUp, MouseMove and unknown codes
    }
}

void InputManager::AddListener(int32_t eventType, const EventCallBack& eventCallBack) {
    if (Slot* slot = SlotOf(eventType)) slot->Add(eventCallBack);
}

void InputManager::RemoveListener(int32_t eventType, const EventCallBack& eventCallBack) {
    if (Slot* slot = SlotOf(eventType)) slot->Remove(eventCallBack);
}

void InputManager::OnUpdate() {
    if (!m_bIsEnable || !Engine::HasCurrent()) {
        m_iTrackedFingerId = -1;
        return;
    }
    const Input& input = Engine::Current().input();
    if (input.TouchCount() == 0) {
        m_iTrackedFingerId = -1;
        return;
    }
    const Touch& first = input.GetTouch(0);
    if (!m_bIsIgnoreUI && input.IsPointerOverUI(first.fingerId)) {
        m_iTrackedFingerId = -1;
        return;  // the UI's touch: nothing is processed or recorded this frame
    }

    // With two-finger mode off, a second finger is ignored here and the first is still followed.
    if (input.TouchCount() > 1 && m_bIsDoubleTouch) {
        const Touch& second = input.GetTouch(1);
        if (second.phase == TouchPhase::Began) m_vClick2DownPosition = ScreenPoint(second.position);
        m_iTrackedFingerId = -1;
        return;
    }

    const Vec3 position = ScreenPoint(first.position);
    switch (first.phase) {
        case TouchPhase::Began:
            m_vClickDownPosition = position;
            m_iTrackedFingerId = first.fingerId;
            TouchDownEvent.Invoke(position);
            break;
        case TouchPhase::Moved:
            // The difference must be taken before the stored position is overwritten: from (100,
            // 200) to (108, 195) the handler gets (8, -5, 0). A finger not yet tracked raises
            // nothing and just sets the starting point.
            if (m_iTrackedFingerId == first.fingerId) TouchMoveEvent.Invoke(position - m_vClickDownPosition);
            m_vClickDownPosition = position;
            m_iTrackedFingerId = first.fingerId;
            break;
        case TouchPhase::Ended:
            m_vClickUpPosition = position;
            m_iTrackedFingerId = -1;
            TouchUPEvent.Invoke(position);
            break;
        case TouchPhase::Canceled:
            m_iTrackedFingerId = -1;
            break;
        case TouchPhase::Stationary:
            break;
    }
}

}  // namespace apogee

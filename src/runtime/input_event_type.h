#pragma once
// InputEventType: the event type codes of InputManager::AddListener / RemoveListener. Several
// names share a code; 3, 4 and 5 select no slot and are ignored.

#include <cstdint>

namespace apogee {

struct InputEventType {
    static constexpr int32_t LBtnDown = 1;
    static constexpr int32_t LBtnUp = 2;
    static constexpr int32_t RBtnDown = 3;
    static constexpr int32_t RBtnUp = 4;
    static constexpr int32_t MouseMove = 5;
    static constexpr int32_t LBtnDownMouseMove = 6;
    static constexpr int32_t DoubleTouch = 99;
    static constexpr int32_t DoubleTouchMove = 100;
    static constexpr int32_t TouchDown = 1;
    static constexpr int32_t TouchUp = 2;
    static constexpr int32_t TouchMove = 6;
};

}  // namespace apogee

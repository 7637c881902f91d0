#pragma once
// TimerType: what a timer does when its duration has passed.

#include <cstdint>

namespace apogee {

enum class TimerType : int32_t {
    Once = 0,      // detaches itself from the root
    Loop = 1,      // restarts from 0 and keeps running
    LoopStop = 2,  // restarts from 0 and stops, staying attached
};

}  // namespace apogee

#pragma once
// GameEvent: the event record that SendEvent queues. Held by value in the node's queues, so
// queueing an event with bool or float parameters allocates nothing once the queues are warm.

#include <cstdint>
#include <utility>

#include "runtime/i_event.h"

namespace apogee {

class GameEvent final : public IEvent {
public:
    GameEvent(uint32_t key, EventParam param1, EventParam param2)
        : key(key), param1(std::move(param1)), param2(std::move(param2)) {}

    uint32_t GetKey() const override { return key; }
    const EventParam& GetParam1() const override { return param1; }
    const EventParam& GetParam2() const override { return param2; }

private:
    uint32_t key;
    EventParam param1;
    EventParam param2;
};

}  // namespace apogee

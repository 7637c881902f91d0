#pragma once
// IEvent: a keyed event record with its two parameters.

#include <cstdint>

#include "runtime/event_param.h"

namespace apogee {

class IEvent {
public:
    virtual ~IEvent() = default;
    virtual uint32_t GetKey() const = 0;
    virtual const EventParam& GetParam1() const = 0;
    virtual const EventParam& GetParam2() const = 0;
};

}  // namespace apogee

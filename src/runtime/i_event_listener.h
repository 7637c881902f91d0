#pragma once
// IEventListener: an object (in the game, a component) that handles keyed events.
// HandleEvent returns true to consume the event: no later listener and no later node sees it;
// false lets the dispatch go on (a listener returns false when a required parameter is missing,
// after writing an error line). GetListenerPriority orders the listeners of one key: higher is
// asked first, equal priorities in attachment order.

#include <cstdint>

#include "runtime/event_param.h"

namespace apogee {

class IEventListener {
public:
    virtual ~IEventListener() = default;
    virtual bool HandleEvent(uint32_t key, const EventParam& param1, const EventParam& param2) = 0;
    virtual int32_t GetListenerPriority(uint32_t eventKey) = 0;
};

}  // namespace apogee

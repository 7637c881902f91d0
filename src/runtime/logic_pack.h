#pragma once
// Queued registration changes of a logic node, applied in FIFO order at the next frame start.

#include <cstdint>
#include <memory>

#include "engine/objects/ref.h"
#include "runtime/i_event_listener.h"
#include "runtime/interface_ref.h"
#include "runtime/logic_leaf.h"

namespace apogee {

class LogicNode;

// A child node to attach (true) or detach (false).
struct NodePack {
    Ref<LogicNode> logicNode;
    bool addOrRemove;
};

// A leaf to attach (true), or a leaf that only carries the logic to detach (false).
struct LogicPack {
    std::unique_ptr<LogicLeaf> logicLeaf;
    bool addOrRemove;
};

// A listener to attach to (true) or detach from (false) one event key.
struct ListenerPack {
    uint32_t evenKey;
    InterfaceRef<IEventListener> listener;
    bool addOrRemove;
};

}  // namespace apogee

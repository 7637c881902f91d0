#pragma once
// LogicLeaf: one registration of per-frame work with a logic node. Referred to by identity: a
// leaf of type Default sits in all three phase lists of its node. The node owns its leaves.

#include <cstdint>
#include <memory>
#include <utility>

#include "runtime/ilogic.h"
#include "runtime/interface_ref.h"

namespace apogee {

class LogicLeaf {
public:
    LogicLeaf(InterfaceRef<ILogic> logic, int32_t logicPriority, LogicType type, std::shared_ptr<ILogic> owned = {})
        : logic(logic), logicPriority(logicPriority), type(type), owned(std::move(owned)) {}
    LogicLeaf(const LogicLeaf&) = delete;
    LogicLeaf& operator=(const LogicLeaf&) = delete;

    InterfaceRef<ILogic> logic;  // reads absent once a component logic is destroyed
    int32_t logicPriority;       // higher runs earlier
    LogicType type;
    // The tree's share of a logic that lives through its registration alone (a fire-and-forget
    // timer); empty for logics owned elsewhere (components).
    std::shared_ptr<ILogic> owned;
};

}  // namespace apogee

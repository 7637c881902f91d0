#pragma once
// IState: one state of a StateMachine, known by a fixed integer id. BetweenSwitchState: the
// observers a machine calls between leaving one state and entering the next.
// param1 is the untyped parameter of the switch (absent, a bool, a float, a node or a callback),
// passed unchanged through exit, observers and entry.

#include <cstdint>

#include "engine/core/callback.h"
#include "runtime/event_param.h"

namespace apogee {

class StateMachine;

class IState {
public:
    virtual ~IState() = default;
    // The same id for the whole life of the state.
    virtual int32_t GetStateID() const = 0;
    // Becomes current; prevState is the state left, nullptr when none was current.
    virtual void OnEnter(StateMachine* stateMachine, IState* prevState, const EventParam& param1) = 0;
    // Stops being current; nextState is nullptr when the machine is stopped.
    virtual void OnExit(IState* nextState, const EventParam& param1) = 0;
    virtual void OnUpdate() = 0;
    virtual void OnFixedUpdate() = 0;
    virtual void OnLateUpdate() = 0;
};

// Observers of a switch: (from, to, param1); from is nullptr on the first switch.
using BetweenSwitchState = CallbackList<void(IState* from, IState* to, const EventParam& param1)>;

}  // namespace apogee

#pragma once
// StateMachine: states keyed by id, at most one of them current. SwitchState calls the old
// state's OnExit, the BetweenSwitchStateCallBack observers and the new state's OnEnter, in that
// order, with one parameter passed through all three. The machine is a logic leaf: its owner
// attaches it to the logic root and the per-frame calls are forwarded to the current state.
//
// The machine holds its states but does not own them: the owner keeps them alive for as long as
// they are registered, and stops the machine (StopState) before it goes away.
//
// Refusals are warnings through Log with a false result, except switching to or cancelling an
// id that is not registered, which is a silent false. A refused call changes nothing.

#include <cstdint>
#include <map>

#include "runtime/ilogic.h"
#include "runtime/state_machine_state.h"

namespace apogee {

class StateMachine : public ILogic {
public:
    StateMachine() = default;

    // Adds a state under its id; a null state or an id already in use is refused.
    bool RegistState(IState* state);
    IState* GetState(int32_t iStateId) const;
    // Removes a registered state that is not the current one.
    bool CancelState(int32_t iStateID);
    // Makes the state with this id current; false (and nothing called) when it is already
    // current or not registered.
    bool SwitchState(int32_t iNewStateID, const EventParam& param1 = {});
    // Leaves the current state (OnExit with no next state); no state is current afterwards.
    // The switch observers are not called.
    void StopState(const EventParam& param1 = {});

    IState* GetCurState() const { return m_currentState; }
    bool IsInState(int32_t iStateID) const;
    // The current state's id, or -1 when no state is current.
    int32_t GetCurStateID() const;

    BetweenSwitchState& BetweenSwitchStateCallBack() { return m_betweenSwitchStateCallBack; }
    const BetweenSwitchState& BetweenSwitchStateCallBack() const { return m_betweenSwitchStateCallBack; }
    void BetweenSwitchStateCallBack(const BetweenSwitchState& callBack) { m_betweenSwitchStateCallBack = callBack; }

    void OnFixedUpdate() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

private:
    std::map<int32_t, IState*> m_dictState;
    IState* m_currentState = nullptr;
    BetweenSwitchState m_betweenSwitchStateCallBack;
};

}  // namespace apogee

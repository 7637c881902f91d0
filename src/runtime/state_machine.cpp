/*
 * Keeps a table of states by id and routes control to the current one. A state must be registered
 * before a switch can reach it, and the current one cannot be cancelled until a switch or stop
 * leaves it. The per-frame calls do nothing before the first switch and after a stop.
 */
#include "runtime/state_machine.h"

#include <string>

#include "runtime/log.h"

namespace apogee {

bool StateMachine::RegistState(IState* state) {
    if (!state) {
        Log::Warn("StateMachine::RegistState->state is null");
        return false;
    }
    const int32_t id = state->GetStateID();
    // emplace would silently keep the old state for a used id; checking first lets the caller
    // know.
    if (m_dictState.count(id) != 0) {
        Log::Warn("StateMachine::RegistState->state had exist! state id=" + std::to_string(id));
        return false;
    }
    m_dictState.emplace(id, state);
    return true;
}

IState* StateMachine::GetState(int32_t iStateId) const {
    const auto it = m_dictState.find(iStateId);
    return it == m_dictState.end() ? nullptr : it->second;
}

bool StateMachine::CancelState(int32_t iStateID) {
    const auto it = m_dictState.find(iStateID);
    if (it == m_dictState.end()) return false;
    if (m_currentState && m_currentState->GetStateID() == iStateID) {
        Log::Warn("StateMachine::CancelState->iStateID " + std::to_string(iStateID) + "is running ,can not cancel!");
        return false;
    }
    m_dictState.erase(it);
    return true;
}

bool StateMachine::SwitchState(int32_t iNewStateID, const EventParam& param1) {
    if (m_currentState && m_currentState->GetStateID() == iNewStateID) {
        Log::Warn("StateMachine::SwitchState->iNewStateID " + std::to_string(iNewStateID) + " == iOldStateID");
        return false;
    }
    IState* next = GetState(iNewStateID);
    if (!next) return false;

    IState* prev = m_currentState;
    // prev stays current through OnExit and the observers, so GetCurStateID still gives the old id
    // there.
    if (prev) prev->OnExit(next, param1);
    m_betweenSwitchStateCallBack.Invoke(prev, next, param1);
    // Set before OnEnter, so the new state already counts as current and may itself switch onward.
    m_currentState = next;
    next->OnEnter(this, prev, param1);
    return true;
}

void StateMachine::StopState(const EventParam& param1) {
    if (!m_currentState) return;
    m_currentState->OnExit(nullptr, param1);
    m_currentState = nullptr;
}

// With no current state even -1 gives false here, although GetCurStateID then returns -1.
bool StateMachine::IsInState(int32_t iStateID) const {
    return m_currentState && m_currentState->GetStateID() == iStateID;
}

int32_t StateMachine::GetCurStateID() const { return m_currentState ? m_currentState->GetStateID() : -1; }

void StateMachine::OnFixedUpdate() {
    if (m_currentState) m_currentState->OnFixedUpdate();
}

// After a switch made inside this call, the next OnLateUpdate goes to the new state.
void StateMachine::OnUpdate() {
    if (m_currentState) m_currentState->OnUpdate();
}

void StateMachine::OnLateUpdate() {
    if (m_currentState) m_currentState->OnLateUpdate();
}

}  // namespace apogee

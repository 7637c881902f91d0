/*
 * Drives a StateMachine through recording states and a switch observer that write to one shared
 * journal, so a test compares the whole order of calls at once. Entries for exit, switch and entry
 * also hold the state the machine reports as current during the call, which pins down when the
 * change takes effect. The fixture registers states 1, 2 and 3 and the observer before each test;
 * tests often clear the journal after a preparing switch, so that only the calls of interest are
 * compared.
 */
#include "runtime/state_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.h"

namespace apogee {
namespace {

using Journal = std::vector<std::string>;

// A null state gives "none", which is how the journal shows a missing previous, next or current
// state.
std::string IdOf(const IState* state) { return state ? std::to_string(state->GetStateID()) : "none"; }

// Floats are cut to whole numbers, so 5.0f reads as 5 and 5.9f would too; use whole values in
// tests. A parameter holding some other type gives "other", and one with no value gives "absent".
std::string ParamText(const EventParam& p) {
    if (p.IsFloat()) return std::to_string(static_cast<int>(p.AsFloat()));
    if (p.IsBool()) return p.AsBool() ? "true" : "false";
    return p.HasValue() ? "other" : "absent";
}

// Notes each hook as "<id>.<hook>(<other state>,<param>)@<current state seen by the machine>".
class RecordingState : public IState {
public:
    RecordingState(int32_t id, Journal* journal) : m_id(id), m_journal(journal) {}
    int32_t GetStateID() const override { return m_id; }
    void OnEnter(StateMachine* machine, IState* prevState, const EventParam& param1) override {
        enteredBy = machine;
        Note("enter(" + IdOf(prevState) + "," + ParamText(param1) + ")@" + IdOf(machine->GetCurState()));
    }
    // Unlike OnEnter, this hook is not handed the machine, so it reads the current state through
    // watched, which has to be set before the state is left.
    void OnExit(IState* nextState, const EventParam& param1) override {
        Note("exit(" + IdOf(nextState) + "," + ParamText(param1) + ")@" + IdOf(watched->GetCurState()));
    }
    void OnUpdate() override { Note("update"); }
    void OnFixedUpdate() override { Note("fixed"); }
    void OnLateUpdate() override { Note("late"); }

    StateMachine* enteredBy = nullptr;
    StateMachine* watched = nullptr;

private:
    void Note(const std::string& what) { m_journal->push_back(std::to_string(m_id) + "." + what); }
    int32_t m_id;
    Journal* m_journal;
};

// Holds the machine because the callback passes only the two states and the parameter, and the
// entry also needs the current state.
struct SwitchObserver {
    Journal* journal;
    StateMachine* machine;
    void OnSwitch(IState* from, IState* to, const EventParam& param1) {
        journal->push_back("switch(" + IdOf(from) + "," + IdOf(to) + "," + ParamText(param1) + ")@" +
                           IdOf(machine->GetCurState()));
    }
};

class StateMachineTest : public ::testing::Test {
protected:
    // ASSERT_TRUE returns from a void function on failure, so this registration belongs in SetUp
    // and cannot stand in a constructor.
    void SetUp() override {
        for (RecordingState* s : {&s1, &s2, &s3}) {
            s->watched = &machine;
            ASSERT_TRUE(machine.RegistState(s));
        }
        machine.BetweenSwitchStateCallBack() += MakeCallback<&SwitchObserver::OnSwitch>(&observer);
    }
    std::vector<std::string> Warnings() const { return h.LinesAt(LogLevel::Warning); }

    test::Harness h;
    // Declared ahead of the states and the observer because they take its address; it is built
    // before them and destroyed after them.
    Journal journal;
    StateMachine machine;
    RecordingState s1{1, &journal};
    RecordingState s2{2, &journal};
    RecordingState s3{3, &journal};
    SwitchObserver observer{&journal, &machine};
};

TEST_F(StateMachineTest, FirstSwitchHasNoExitAndAnAbsentPreviousState) {
    EXPECT_EQ(machine.GetCurState(), nullptr);
    EXPECT_TRUE(machine.SwitchState(1, 5.0f));
    EXPECT_EQ(journal, (Journal{"switch(none,1,5)@none", "1.enter(none,5)@1"}));
    EXPECT_EQ(s1.enteredBy, &machine);
    EXPECT_EQ(machine.GetCurState(), &s1);
    EXPECT_TRUE(machine.IsInState(1));
    EXPECT_EQ(machine.GetCurStateID(), 1);
}

TEST_F(StateMachineTest, SwitchExitsThenObservesThenEntersWithTheSameParameter) {
    machine.SwitchState(1);
    journal.clear();
    EXPECT_TRUE(machine.SwitchState(2, true));
    // During exit and the observers the old state is still current; during entry the new one.
    EXPECT_EQ(journal, (Journal{"1.exit(2,true)@1", "switch(1,2,true)@1", "2.enter(1,true)@2"}));
    EXPECT_TRUE(machine.IsInState(2));
    EXPECT_FALSE(machine.IsInState(1));
}

TEST_F(StateMachineTest, SwitchWithoutObserversStillSwitches) {
    // Replaces the whole callback, dropping the observer added in SetUp, so no switch entry may
    // appear below.
    machine.BetweenSwitchStateCallBack(BetweenSwitchState{});
    EXPECT_TRUE(machine.BetweenSwitchStateCallBack().Empty());
    EXPECT_TRUE(machine.SwitchState(3));
    EXPECT_EQ(journal, (Journal{"3.enter(none,absent)@3"}));
}

TEST_F(StateMachineTest, SwitchToTheCurrentStateWarnsAndCallsNoHook) {
    machine.SwitchState(2);
    journal.clear();
    EXPECT_FALSE(machine.SwitchState(2, 1.0f));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Warnings(), Journal{"StateMachine::SwitchState->iNewStateID 2 == iOldStateID"});
    EXPECT_TRUE(machine.IsInState(2));
}

TEST_F(StateMachineTest, SwitchToAnUnregisteredIdIsASilentFalse) {
    machine.SwitchState(1);
    journal.clear();
    // An unknown id has to be noticed before the old state is left: state 1 gets no exit call and
    // stays current.
    for (int32_t id : {0, 4, -1, 99}) EXPECT_FALSE(machine.SwitchState(id)) << id;
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(Warnings().empty());
    EXPECT_TRUE(machine.IsInState(1));
}

TEST_F(StateMachineTest, StopLeavesNoStateCurrentAndTheNextSwitchIsLikeTheFirst) {
    machine.StopState();  // nothing current: nothing happens
    EXPECT_TRUE(journal.empty());
    machine.SwitchState(1);
    journal.clear();
    machine.StopState(7.0f);
    EXPECT_EQ(journal, (Journal{"1.exit(none,7)@1"})) << "no switch observer on a stop";
    EXPECT_EQ(machine.GetCurState(), nullptr);
    EXPECT_EQ(machine.GetCurStateID(), -1);
    // GetCurStateID() gives -1 after a stop, yet IsInState(-1) must still be false: having no
    // state does not count as being in state -1.
    for (int32_t id : {1, 2, 3, 0, -1}) EXPECT_FALSE(machine.IsInState(id)) << id;
    journal.clear();
    EXPECT_TRUE(machine.SwitchState(1));
    EXPECT_EQ(journal, (Journal{"switch(none,1,absent)@none", "1.enter(none,absent)@1"}));
}

TEST_F(StateMachineTest, CancelRules) {
    machine.SwitchState(1);
    EXPECT_FALSE(machine.CancelState(9)) << "unregistered";
    EXPECT_TRUE(Warnings().empty());

    EXPECT_FALSE(machine.CancelState(1)) << "running";
    EXPECT_EQ(Warnings(), Journal{"StateMachine::CancelState->iStateID 1is running ,can not cancel!"});
    EXPECT_EQ(machine.GetState(1), &s1);

    machine.SwitchState(2);  // after switching away it can go
    EXPECT_TRUE(machine.CancelState(1));
    EXPECT_EQ(machine.GetState(1), nullptr);
    EXPECT_FALSE(machine.CancelState(1)) << "already gone";
    EXPECT_FALSE(machine.SwitchState(1));
    EXPECT_TRUE(machine.IsInState(2));

    machine.StopState();  // after a stop too
    EXPECT_TRUE(machine.CancelState(2));
    EXPECT_FALSE(machine.SwitchState(2));
    EXPECT_EQ(machine.GetCurState(), nullptr);
}

TEST_F(StateMachineTest, RegistrationRefusals) {
    EXPECT_FALSE(machine.RegistState(nullptr));
    // A different object with an id already taken: uniqueness goes by id, not by address.
    RecordingState impostor{2, &journal};
    EXPECT_FALSE(machine.RegistState(&impostor));
    EXPECT_EQ(Warnings(), (Journal{"StateMachine::RegistState->state is null",
                                   "StateMachine::RegistState->state had exist! state id=2"}));
    EXPECT_EQ(machine.GetState(2), &s2) << "the first registration stays";
    // Negative ids can be registered like others, and a repeat is refused in the same way.
    RecordingState negative{-7, &journal};
    EXPECT_TRUE(machine.RegistState(&negative));
    EXPECT_FALSE(machine.RegistState(&negative));
    EXPECT_TRUE(h.HasLine("StateMachine::RegistState->state had exist! state id=-7"));
}

TEST_F(StateMachineTest, RegistrationAndCancellationLeaveTheCurrentStateAlone) {
    machine.SwitchState(3);
    RecordingState s4{4, &journal};
    machine.RegistState(&s4);
    machine.CancelState(1);
    EXPECT_TRUE(machine.IsInState(3));
}

TEST_F(StateMachineTest, PerFrameCallsReachOnlyTheCurrentState) {
    machine.OnUpdate();
    machine.OnFixedUpdate();
    machine.OnLateUpdate();
    EXPECT_TRUE(journal.empty());
    machine.SwitchState(2);
    journal.clear();
    // The calls come in a different order from the block above, and the journal follows the
    // caller: each call reaches the state at once.
    machine.OnFixedUpdate();
    machine.OnUpdate();
    machine.OnLateUpdate();
    EXPECT_EQ(journal, (Journal{"2.fixed", "2.update", "2.late"}));
}

}  // namespace
}  // namespace apogee

/*
 * Plays simulated touches through an engine harness and compares the events raised by InputManager
 * with exact lists. InputDriver calls the manager's OnUpdate once per frame, and the fixture's
 * Sink, subscribed to down, move and up, appends what it receives to one list. A TouchDown,
 * TouchMove or TouchUp on the harness is seen by the manager in the following Step, so tests set
 * touches, step, then read the events; Drag and Tap step by themselves. Down and up events carry a
 * position, while a move carries the distance from the last position the manager processed.
 */
#include "runtime/input_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.h"

namespace apogee {
namespace {

// Calls the input manager once per frame, as the logic root does for a per-frame leaf.
class InputDriver : public Component {
    APOGEE_COMPONENT(InputDriver, Component)
public:
    explicit InputDriver(InputManager* input) : m_input(input) {}
    void Update() override { m_input->OnUpdate(); }

private:
    InputManager* m_input;
};

// The defaulted comparison is exact on the vector. The tests use small whole coordinates, whose
// sums and differences floats hold without rounding.
struct Event {
    std::string kind;
    Vec3 value;
    bool operator==(const Event&) const = default;
};
// gtest finds this operator when it prints a failed comparison, so a mismatch shows readable
// events such as move(15,0,0).
std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << e.kind << "(" << e.value.x << "," << e.value.y << "," << e.value.z << ")";
}
using Events = std::vector<Event>;

// All handlers write to the same list, so the order between different kinds of events is checked
// as well.
struct Sink {
    Events events;
    void Down(Vec3 v) { events.push_back({"down", v}); }
    void Move(Vec3 v) { events.push_back({"move", v}); }
    void Up(Vec3 v) { events.push_back({"up", v}); }
    void Double(Vec3 v) { events.push_back({"double", v}); }
};

class InputManagerTest : public ::testing::Test {
protected:
    // The double-touch handler is left out here; the two-finger test subscribes it itself.
    void SetUp() override {
        h.Create("Input").AddComponent<InputDriver>(&input);
        input.AddListener(InputEventType::TouchDown, MakeCallback<&Sink::Down>(&sink));
        input.AddListener(InputEventType::TouchMove, MakeCallback<&Sink::Move>(&sink));
        input.AddListener(InputEventType::TouchUp, MakeCallback<&Sink::Up>(&sink));
    }

    test::Harness h;
    InputManager input;
    Sink sink;
};

TEST_F(InputManagerTest, ADragOfThirtyPixelsOverTwoFramesGivesTwoMovesOfFifteen) {
    h.Drag({100, 200}, {130, 200}, 2);
    EXPECT_EQ(sink.events,
              (Events{{"down", {100, 200, 0}}, {"move", {15, 0, 0}}, {"move", {15, 0, 0}}, {"up", {130, 200, 0}}}));
    // The down position ends at 130, not at the 100 of the press, because each processed move
    // overwrites it. It is the anchor for the next move.
    EXPECT_EQ(input.ClickDownPosition(), (Vec3{130, 200, 0}));
    EXPECT_EQ(input.ClickUpPosition(), (Vec3{130, 200, 0}));
}

TEST_F(InputManagerTest, AFrameWithoutMovementGivesNoMove) {
    h.TouchDown({10, 10});
    h.Step();
    h.Step(3);  // held still
    h.TouchMove({10, 25});
    h.Step();
    // A further frame at (10, 25) measures a distance of zero and so adds no event.
    h.Step();
    EXPECT_EQ(sink.events, (Events{{"down", {10, 10, 0}}, {"move", {0, 15, 0}}}));
}

TEST_F(InputManagerTest, MovesAreMeasuredFromTheLastProcessedPositionAlsoWithoutListeners) {
    // The callback is built anew and still removes the one added in SetUp: callbacks match by
    // method and target.
    input.RemoveListener(InputEventType::TouchMove, MakeCallback<&Sink::Move>(&sink));
    h.TouchDown({0, 0});
    h.Step();
    h.TouchMove({40, 0});
    h.Step();
    // The anchor advances to 40 although nobody listened, so the next move is 45 - 40 = 5 and not
    // 45.
    EXPECT_EQ(input.ClickDownPosition(), (Vec3{40, 0, 0}));
    input.AddListener(InputEventType::TouchMove, MakeCallback<&Sink::Move>(&sink));
    h.TouchMove({45, 0});
    h.Step();
    EXPECT_EQ(sink.events, (Events{{"down", {0, 0, 0}}, {"move", {5, 0, 0}}}));
}

TEST_F(InputManagerTest, ATouchOverTheUiIsLeftToTheUi) {
    h->input().SetOverUiQuery([](int finger) { return finger == 0; });
    h.Drag({50, 50}, {90, 50}, 2);
    EXPECT_TRUE(sink.events.empty());
    EXPECT_EQ(input.ClickDownPosition(), Vec3{}) << "no position is recorded";
    EXPECT_EQ(input.ClickUpPosition(), Vec3{});
    // The last argument is the finger. Finger 1 is the first touch here because the drag above has
    // already lifted finger 0.
    h.Drag({50, 50}, {60, 50}, 1, 1);  // another finger, not over the UI
    EXPECT_EQ(sink.events, (Events{{"down", {50, 50, 0}}, {"move", {10, 0, 0}}, {"up", {60, 50, 0}}}));
}

TEST_F(InputManagerTest, AFirstTouchOverTheUiHidesTheOtherTouchesToo) {
    h->input().SetOverUiQuery([](int finger) { return finger == 0; });
    h.TouchDown({5, 5}, 0);
    h.TouchDown({300, 300}, 1);
    h.Step();
    // Finger 1 is not over the UI itself, but the first touch decides for the whole frame and
    // finger 0 is still held there.
    h.TouchMove({320, 300}, 1);
    h.Step();
    EXPECT_TRUE(sink.events.empty());
}

TEST_F(InputManagerTest, NothingIsRaisedWhileInputIsOff) {
    input.InputEnable(false);
    EXPECT_FALSE(input.InputEnable());
    h.Drag({0, 0}, {20, 0}, 2);
    h.Tap({5, 5});
    EXPECT_TRUE(sink.events.empty());
}

TEST_F(InputManagerTest, WithTwoFingersAndTwoFingerModeOffOnlyTheFirstIsFollowed) {
    h.TouchDown({100, 100}, 0);
    h.TouchDown({500, 500}, 1);
    h.Step();
    // Finger 1 moves by 20 and later lifts, and neither shows up in the list; the single move is
    // finger 0 going from 100 to 110.
    h.TouchMove({520, 500}, 1);
    h.Step();
    h.TouchMove({110, 100}, 0);
    h.Step();
    h.TouchUp({520, 500}, 1);
    h.Step();
    EXPECT_EQ(sink.events, (Events{{"down", {100, 100, 0}}, {"move", {10, 0, 0}}}));
}

TEST_F(InputManagerTest, WhenTheFirstFingerLiftsTheNextOneStartsFromItsOwnPosition) {
    h.TouchDown({100, 100}, 0);
    h.TouchDown({500, 500}, 1);
    h.Step();
    h.TouchUp({100, 100}, 0);
    h.Step();
    h.TouchMove({510, 500}, 1);  // finger 1 is now the first touch: re-anchored, no jump
    h.Step();
    // 530 - 510 = 20. Measured from finger 0's old anchor at 100, the move before this one would
    // have been raised as a jump of 410.
    h.TouchMove({530, 500}, 1);
    h.Step();
    EXPECT_EQ(sink.events, (Events{{"down", {100, 100, 0}}, {"up", {100, 100, 0}}, {"move", {20, 0, 0}}}));
}

TEST_F(InputManagerTest, InputSwitchedOnDuringADragStartsFromTheFingersPosition) {
    input.InputEnable(false);
    h.TouchDown({0, 0});
    h.Step();
    h.TouchMove({50, 0});
    h.Step();
    // The press was missed, so no down is raised later. The first frame with input on sets the
    // anchor at 60, and the next one gives 65 - 60 = 5.
    input.InputEnable(true);
    h.TouchMove({60, 0});
    h.Step();
    h.TouchMove({65, 0});
    h.Step();
    EXPECT_EQ(sink.events, (Events{{"move", {5, 0, 0}}}));
}

TEST_F(InputManagerTest, TwoFingerModeRaisesNothingAndRecordsTheSecondDown) {
    input.DoubleTouch(true);
    EXPECT_TRUE(input.DoubleTouch());
    input.AddListener(InputEventType::DoubleTouch, MakeCallback<&Sink::Double>(&sink));
    input.AddListener(InputEventType::DoubleTouchMove, MakeCallback<&Sink::Double>(&sink));
    h.TouchDown({100, 100}, 0);
    h.TouchDown({400, 300}, 1);
    h.Step();
    h.TouchMove({120, 100}, 0);
    h.TouchMove({380, 300}, 1);
    h.Step();
    h.TouchUp({120, 100}, 0);
    h.TouchUp({380, 300}, 1);
    h.Step();
    EXPECT_TRUE(sink.events.empty());
    // The second finger's press is stored even though no event is raised, while the first finger's
    // down position stays at its default.
    EXPECT_EQ(input.Click2DownPosition(), (Vec3{400, 300, 0}));
    EXPECT_EQ(input.ClickDownPosition(), Vec3{});
}

TEST_F(InputManagerTest, TwoFingerModeWithOneFingerBehavesLikeSingleTouch) {
    input.DoubleTouch(true);
    h.Drag({0, 0}, {8, 0}, 1);
    EXPECT_EQ(sink.events, (Events{{"down", {0, 0, 0}}, {"move", {8, 0, 0}}, {"up", {8, 0, 0}}}));
}

TEST_F(InputManagerTest, AHandlerSubscribedTwiceRunsTwiceUntilRemovedOnce) {
    Sink twice;
    const EventCallBack down = MakeCallback<&Sink::Down>(&twice);
    input.AddListener(InputEventType::TouchDown, down);
    input.AddListener(InputEventType::LBtnDown, down);  // the same slot
    h.Tap({1, 2});
    EXPECT_EQ(twice.events, (Events{{"down", {1, 2, 0}}, {"down", {1, 2, 0}}}));
    twice.events.clear();
    // One removal takes out one of the two subscriptions, so the next tap reaches the handler
    // once.
    input.RemoveListener(InputEventType::TouchDown, down);
    h.Tap({3, 4});
    EXPECT_EQ(twice.events, (Events{{"down", {3, 4, 0}}}));
    input.RemoveListener(InputEventType::TouchDown, down);
    input.RemoveListener(InputEventType::TouchDown, down);  // not subscribed any more: no change
    h.Tap({5, 6});
    EXPECT_EQ(twice.events, (Events{{"down", {3, 4, 0}}}));
}

TEST_F(InputManagerTest, TypeCodesWithoutASlotAreIgnored) {
    Sink other;
    for (int32_t code : {InputEventType::RBtnDown, InputEventType::RBtnUp, InputEventType::MouseMove, 0, 7, 101}) {
        input.AddListener(code, MakeCallback<&Sink::Down>(&other));
        // This callback really is subscribed in the down slot. If one of these codes were mapped
        // to that slot, the removal would take it out and the count of three below would fail.
        input.RemoveListener(code, MakeCallback<&Sink::Down>(&sink));  // leaves the real slots alone
    }
    h.Drag({0, 0}, {4, 0}, 1);
    EXPECT_TRUE(other.events.empty());
    EXPECT_EQ(sink.events.size(), 3u);
}

TEST(InputManager, EachTypeCodeSelectsItsSlot) {
    // Names share codes: TouchDown = LBtnDown = 1, TouchUp = LBtnUp = 2, TouchMove = LBtnDownMouseMove = 6.
    const struct {
        int32_t code;
        // The same handler serves each code, so the kind reads "down" in all rows and the value
        // alone identifies the slot: 10 for the press, 13 for the release, 13 - 10 = 3 for the
        // move.
        Vec3 expected;  // from a drag of (10, 0) to (13, 0): down, move, up all differ
    } cases[] = {
        {InputEventType::LBtnDown, {10, 0, 0}},
        {InputEventType::LBtnUp, {13, 0, 0}},
        {InputEventType::LBtnDownMouseMove, {3, 0, 0}},
    };
    for (const auto& c : cases) {
        test::Harness fresh;
        InputManager manager;
        Sink s;
        fresh.Create("Input").AddComponent<InputDriver>(&manager);
        manager.AddListener(c.code, MakeCallback<&Sink::Down>(&s));
        fresh.Drag({10, 0}, {13, 0}, 1);
        EXPECT_EQ(s.events, (Events{{"down", c.expected}})) << c.code;
    }
}

}  // namespace
}  // namespace apogee

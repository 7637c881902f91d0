// Keyed events: when a queued event is handled, who is asked and in which order, consumption,
// listener changes during a dispatch, the root's state, child nodes and destroyed listeners.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "logic_probe.h"
#include "runtime/game_even_key.h"

namespace apogee::test {
namespace {

using EventDispatch = LogicFixture;

// Gives a line in the form the listeners write: At("L", 7, 11) is "L:7@11".
std::string At(const char* name, uint32_t key, uint64_t frame) {
    return std::string(name) + ":" + std::to_string(key) + "@" + std::to_string(frame);
}

// --- Timing ----------------------------------------------------------------------------------

TEST(EventTiming, AnEventIsHandledAtTheFrameStartAfterTheFirstQueueExchangeSinceItWasSent) {
    constexpr uint32_t kKey = 7;
    constexpr uint32_t kTrigger = 50;
    // Between the frame-start dispatch of a frame and its per-frame walk, the queue is exchanged
    // once. An event sent in frame 10 up to that point, from the fixed walk, a physics callback or
    // a handler in the dispatch itself, is exchanged in frame 10 and handled in 11. One sent
    // later, from the per-frame or late walk, a routine or between frames, waits for the exchange
    // of frame 11 and is handled in 12.
    struct Case {
        const char* title;
        std::function<void(LogicWorld&, Probe&)> arm;  // arranges one SendEvent(kKey) in frame 10
        uint64_t handledAt;
    };
    // The stored hook runs in each frame, so the check for frame 10 keeps it to a single event.
    auto inFrame10 = [](LogicWorld& w, std::function<void()>& slot) {
        slot = [&w] {
            if (w.Frame() == 10) w.root->SendEvent(kKey);
        };
    };
    const Case cases[] = {
        {"handler during the frame-start dispatch of frame 10",
         [](LogicWorld& w, Probe&) {
             ProbeListener& trigger = w.AddListener("Trigger");
             trigger.onEvent = [&w](uint32_t, const EventParam&, const EventParam&) { w.root->SendEvent(kKey); };
             w.root->AttachListener(kTrigger, &trigger);
             // The next frame is 9, which exchanges the trigger; frame 10 dispatches it, and its
             // handler then sends kKey in the middle of that dispatch.
             w.StepUntilNextFrameIs(9);
             w.root->SendEvent(kTrigger);  // after frame 8: handled at the start of frame 10
         },
         11},
        {"fixed walk of frame 10 (before its frame start)",
         [&](LogicWorld& w, Probe& sender) {
             inFrame10(w, sender.onFixed);
             (void)w.root->AttachLogic(&sender, LogicType::FixedUpdate, 0);
         },
         11},
        {"physics callback in the fixed step of frame 10",
         [](LogicWorld& w, Probe&) {
             // Sends from a component's own fixed step, not from a walk of the node, and lands
             // before the same exchange.
             w.h.Create("Physics").AddComponent<FixedHook>().action = [&w] {
                 if (w.Frame() == 10) w.root->SendEvent(kKey);
             };
         },
         11},
        {"per-frame walk of frame 10",
         [&](LogicWorld& w, Probe& sender) {
             inFrame10(w, sender.onUpdate);
             (void)w.root->AttachLogic(&sender, LogicType::Update, 0);
         },
         12},
        {"late walk of frame 10",
         [&](LogicWorld& w, Probe& sender) {
             inFrame10(w, sender.onLate);
             (void)w.root->AttachLogic(&sender, LogicType::LateUpdate, 0);
         },
         12},
        {"frame routine of frame 10",
         [](LogicWorld& w, Probe&) {
             // The world is passed as a parameter because a coroutine copies its parameters into
             // its frame. A capture would live in the lambda object, which is gone when the
             // routine resumes in a later frame.
             w.h.Create("Routines").AddComponent<FixedHook>().StartRoutine([](LogicWorld* world) -> Routine {
                 while (world->Frame() < 10) co_await NextFrame();
                 world->root->SendEvent(kKey);
             }(&w));
         },
         12},
        {"UI callback after frame 10",
         [](LogicWorld& w, Probe&) {
             // Frame 10 is complete and 11 has not begun, so the exchange of frame 11 is the first
             // to see the event.
             w.StepUntilNextFrameIs(11);
             w.root->SendEvent(kKey);
         },
         12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A fresh world gives each case its own frame count, which the fixed numbers 9, 10 and 14
        // rely on.
        LogicWorld w;
        ProbeListener& listener = w.AddListener("L");
        w.root->AttachListener(kKey, &listener);
        Probe sender(&w.journal, "S");
        c.arm(w, sender);
        // Runs through frame 13, beyond the latest expected frame, so that a late or repeated
        // delivery would show.
        w.StepUntilNextFrameIs(14);
        Journal handled;
        for (const std::string& line : w.journal)
            if (line.rfind("L:", 0) == 0) handled.push_back(line);
        EXPECT_EQ(handled, (Journal{At("L", kKey, c.handledAt)}));
    }
}

TEST_F(EventDispatch, EventsSentBetweenTwoExchangesAreHandledTogetherInSendingOrder) {
    ProbeListener& listener = AddListener("L", 0, true);
    for (uint32_t key = 1; key <= 5; ++key) root->AttachListener(key, &listener);
    Probe sender(&journal, "S");
    // Default puts the probe into the fixed, per-frame and late walks, and all three hooks below
    // depend on that.
    ASSERT_EQ(root->AttachLogic(&sender, LogicType::Default, 0), AttachResult::Attached);
    // Events 1 to 4 go out after the exchange of frame f and before that of f + 1, so they are
    // handled together in f + 2. Event 5 is sent after f + 2, exchanged in f + 3 and handled in f
    // + 4.
    const uint64_t f = Frame() + 1;
    sender.onUpdate = [&] {
        if (Frame() == f) root->SendEvent(1);
    };
    sender.onLate = [&] {
        if (Frame() == f) root->SendEvent(2);
    };
    h.Step();
    root->SendEvent(3);  // between frames
    sender.onFixed = [&] {
        if (Frame() == f + 1) root->SendEvent(4);  // before the next frame start
    };
    h.Step(2);
    root->SendEvent(5);
    h.Step(2);
    Journal handled;
    for (const std::string& line : journal)
        if (line[0] == 'L') handled.push_back(line);
    EXPECT_EQ(handled,
              (Journal{At("L", 1, f + 2), At("L", 2, f + 2), At("L", 3, f + 2), At("L", 4, f + 2), At("L", 5, f + 4)}));
}

// --- Who is asked -----------------------------------------------------------------------------

TEST_F(EventDispatch, ListenersAreAskedInPriorityOrderUntilOneConsumes) {
    // Higher priorities are asked first and equal ones in the order of attachment; a consumer ends
    // the round. With A at 0, B at 2 consuming and C at 1, the order would be B, C, A, but only B
    // is asked.
    struct Listener {
        const char* name;
        int32_t priority;
        bool consume;
    };
    struct Case {
        const char* title;
        std::vector<Listener> attach;
        Journal asked;
    };
    const Case cases[] = {
        {"equal priorities, the first consumes", {{"A", 0, true}, {"B", 0, true}}, {"A"}},
        {"equal priorities, the first declines", {{"A", 0, false}, {"B", 0, true}}, {"A", "B"}},
        {"nobody consumes: all asked, dropped", {{"A", 0, false}, {"B", 0, false}}, {"A", "B"}},
        {"priority 5 after two at 0 is asked first",
         {{"A", 0, false}, {"B", 0, false}, {"C", 5, false}},
         {"C", "A", "B"}},
        {"negative goes last", {{"A", 0, false}, {"B", -1, false}, {"C", 0, false}}, {"A", "C", "B"}},
        {"a consumer stops the lower ones", {{"A", 0, false}, {"B", 2, true}, {"C", 1, false}}, {"B"}},
    };
    uint32_t key = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Listeners of earlier cases stay attached to the root, so each case needs a key of its
        // own.
        ++key;
        for (const Listener& l : c.attach) root->AttachListener(key, &AddListener(l.name, l.priority, l.consume));
        root->SendEvent(key);
        // Nothing is lost by clearing after SendEvent, which only queues; the event is handled in
        // the second step below.
        journal.clear();
        h.Step(2);
        Journal expected;
        for (const std::string& name : c.asked) expected.push_back(At(name.c_str(), key, Frame()));
        EXPECT_EQ(journal, expected);
    }
    EXPECT_TRUE(h.Log().empty());  // unconsumed events are dropped without a message
}

TEST_F(EventDispatch, PrioritiesAreAskedOnlyOfAttachedListeners) {
    ProbeListener& first = AddListener("A");
    ProbeListener& second = AddListener("B");
    root->AttachListener(1, &first);
    EXPECT_EQ(first.priorityQueries, 0);  // alone in a new list
    root->AttachListener(1, &second);
    // Placing the second listener compares the two, which reads each priority once.
    EXPECT_EQ(first.priorityQueries, 1);
    EXPECT_EQ(second.priorityQueries, 1);
}

TEST_F(EventDispatch, AttachingTwiceOrDetachingAStrangerChangesNothingQuietly) {
    ProbeListener& listener = AddListener("L", 0, false);
    ProbeListener& stranger = AddListener("S");
    root->AttachListener(1, &listener);
    root->AttachListener(1, &listener);
    root->DetachListener(1, &stranger);
    // Detaching from a key without a list must not create one: Listeners(2) stays null.
    root->DetachListener(2, &listener);
    ASSERT_NE(root->Listeners(1), nullptr);
    EXPECT_EQ(root->Listeners(1)->size(), 1u);
    EXPECT_EQ(root->Listeners(2), nullptr);
    root->SendEvent(1);
    h.Step(2);
    EXPECT_EQ(journal, (Journal{At("L", 1, Frame())}));
    EXPECT_TRUE(h.Log().empty());
}

TEST_F(EventDispatch, AKeysListStaysWhenItsLastListenerLeaves) {
    ProbeListener& listener = AddListener("L");
    root->AttachListener(4, &listener);
    root->DetachListener(4, &listener);
    // Emptied is not the same as unused: the list remains and is empty, while a key that never had
    // a listener gives null.
    ASSERT_NE(root->Listeners(4), nullptr);
    EXPECT_TRUE(root->Listeners(4)->empty());
}

// --- Listener changes around a dispatch --------------------------------------------------------

TEST_F(EventDispatch, ListenerDetachedByAHandlerStillGetsTheRestOfThatDispatch) {
    ProbeListener& leaver = AddListener("X", 0, true);
    // The handler's detach waits until the dispatch is over, so the second event of the same batch
    // still reaches X; the third, sent afterwards, finds nobody.
    leaver.onEvent = [&](uint32_t, const EventParam&, const EventParam&) { root->DetachListener(1, &leaver); };
    root->AttachListener(1, &leaver);
    root->SendEvent(1);
    root->SendEvent(1);
    h.Step(2);
    const uint64_t dispatched = Frame();
    root->SendEvent(1);
    h.Step(2);
    EXPECT_EQ(journal, (Journal{At("X", 1, dispatched), At("X", 1, dispatched)}));
    EXPECT_TRUE(root->Listeners(1)->empty());
}

TEST_F(EventDispatch, ListenerDetachedDuringAWalkIsGoneBeforeTheNextDispatch) {
    ProbeListener& listener = AddListener("L");
    root->AttachListener(1, &listener);
    Probe walker(&journal, "W");
    ASSERT_EQ(root->AttachLogic(&walker, LogicType::Update, 0), AttachResult::Attached);
    root->SendEvent(1);
    h.Step();            // exchanged: due at the next frame start
    root->SendEvent(1);  // due at the frame start after that
    bool asked = false;
    walker.onUpdate = [&] {
        // The walk runs in each of the three frames below, and the exchanged flag limits the
        // request to the first.
        if (!std::exchange(asked, true)) root->DetachListener(1, &listener);
    };
    journal.clear();
    h.Step();  // dispatches the first, then the walk asks for the detach
    const uint64_t f = Frame();
    // The request is still waiting after the frame that made it.
    EXPECT_EQ(root->Listeners(1)->size(), 1u);
    h.Step(2);  // the detach applies before the second is dispatched
    // One delivery and three walks: the second event was sent in time but meets an empty list in
    // frame f + 1.
    EXPECT_EQ(journal, (Journal{At("L", 1, f), "W.update", "W.update", "W.update"}));
    EXPECT_TRUE(root->Listeners(1)->empty());
}

TEST_F(EventDispatch, ListenerAttachedByAHandlerJoinsAtTheNextFrameStart) {
    ProbeListener& first = AddListener("A", 0, false);
    // With priority 9 and consuming, B would take the second event from A if it joined during the
    // dispatch. By frame f + 2 it stands first in the list, and A is no longer asked.
    ProbeListener& late = AddListener("B", 9, true);
    first.onEvent = [&](uint32_t, const EventParam&, const EventParam&) { root->AttachListener(1, &late); };
    root->AttachListener(1, &first);
    root->SendEvent(1);
    root->SendEvent(1);
    h.Step(2);
    const uint64_t f = Frame();
    root->SendEvent(1);
    h.Step(2);
    EXPECT_EQ(journal, (Journal{At("A", 1, f), At("A", 1, f), At("B", 1, f + 2)}));
}

TEST_F(EventDispatch, SendEventNowDispatchesAtOnceAndDefersChangesMadeByItsHandlers) {
    ProbeListener& first = AddListener("A", 1, false);
    ProbeListener& second = AddListener("B", 0, false);
    first.onEvent = [&](uint32_t, const EventParam&, const EventParam&) { root->DetachListener(1, &second); };
    root->AttachListener(1, &first);
    root->AttachListener(1, &second);
    root->SendEventNow(1);
    EXPECT_EQ(journal, (Journal{At("A", 1, Frame()), At("B", 1, Frame())}));  // the list is not changed under it
    EXPECT_EQ(root->Listeners(1)->size(), 2u);
    EXPECT_EQ(root->QueuedEventCount(), 0u);
    // Dispatching at once doesn't hurry the detach, which is applied when the next frame runs.
    h.Step();
    EXPECT_EQ(root->Listeners(1)->size(), 1u);
}

// --- The root's state ----------------------------------------------------------------------------

TEST_F(EventDispatch, EventSentWhileTheRootIsOffArrivesAtTheSecondFrameStartAfterItIsBackOn) {
    struct Case {
        const char* title;
        std::function<void(LogicNodeMgr&, bool)> setOn;
    };
    const Case cases[] = {
        {"disabled", [](LogicNodeMgr& r, bool on) { r.SetEnabled(on); }},
        {"scene object inactive", [](LogicNodeMgr& r, bool on) { r.gameObject().SetActive(on); }},
        {"not a dispatcher", [](LogicNodeMgr& r, bool on) { r.SetEventDispatcher(on); }},
    };
    uint32_t key = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ProbeListener& listener = AddListener("L");
        root->AttachListener(++key, &listener);
        c.setOn(*root, false);
        root->SendEvent(key);
        journal.clear();
        // While the root is off its queue isn't exchanged either. If it were, the event would be
        // due in the first frame after switching on; instead frame on + 1 exchanges it and on + 2
        // handles it.
        h.Step(3);
        root->DispatchEventQueue();  // tests the state itself, whoever calls it
        EXPECT_TRUE(journal.empty());
        EXPECT_EQ(root->QueuedEventCount(), 1u);
        c.setOn(*root, true);
        const uint64_t on = Frame();
        h.Step(3);
        EXPECT_EQ(journal, (Journal{At("L", key, on + 2)}));
    }
}

TEST_F(EventDispatch, DispatchEventRefusesWhenTheNodeCannotDispatch) {
    ProbeListener& listener = AddListener("L");
    root->AttachListener(1, &listener);
    EXPECT_TRUE(root->DispatchEvent(1, {}, {}));
    // Each switch alone is enough for a refusal, so the flag is put back before the component is
    // disabled.
    root->SetEventDispatcher(false);
    EXPECT_FALSE(root->DispatchEvent(1, {}, {}));
    root->SetEventDispatcher(true);
    root->SetEnabled(false);
    EXPECT_FALSE(root->DispatchEvent(1, {}, {}));
    // The one line comes from the first call; a refused call asks no listener.
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_FALSE(root->TriggerEvent(2, {}, {}));  // no list for the key
}

// --- Destroyed listeners and child nodes -----------------------------------------------------------

TEST_F(EventDispatch, DestroyedListenerIsNeverAskedAndTheNextOneGetsTheEvent) {
    for (bool detachOnDestroy : {true, false}) {
        SCOPED_TRACE(detachOnDestroy ? "detaches in its destroy hook" : "forgets to detach");
        const uint32_t key = detachOnDestroy ? 1 : 2;
        // Gone is first in line and would consume the event, so a line from Next shows that Gone
        // was skipped.
        ProbeListener& gone = AddListener("Gone", 0, true);
        ProbeListener& next = AddListener("Next", 0, true);
        if (detachOnDestroy) gone.DetachOnDestroyFrom(key);
        root->AttachListener(key, &gone);
        root->AttachListener(key, &next);
        root->SendEvent(key);
        h.Step();
        h->Destroy(gone.gameObject());  // between frames; freed at the end of the next one
        journal.clear();
        h.Step();
        EXPECT_EQ(journal, (Journal{At("Next", key, Frame())}));
        h.Step();
        // The dead entry leaves the list even when its owner forgot to detach.
        EXPECT_EQ(root->Listeners(key)->size(), 1u);
        // A new listener (maybe at the freed address) attaches as a newcomer.
        ProbeListener& again = AddListener("Again", 1, true);
        root->AttachListener(key, &again);
        // Two entries show that the newcomer was not taken for a listener already in the list.
        EXPECT_EQ(root->Listeners(key)->size(), 2u);
    }
}

TEST_F(EventDispatch, ChildNodesAreOfferedTheEventBeforeTheNodesOwnListeners) {
    // A child takes part only if it is active, enabled and a dispatcher; when one of these fails
    // or its listener declines, the event goes on to the root's own listeners.
    struct Case {
        const char* title;
        bool childConsumes;
        std::function<void(LogicNode&)> prepare;
        Journal asked;
    };
    const Case cases[] = {
        {"child consumes", true, [](LogicNode&) {}, {"Child"}},
        {"child declines", false, [](LogicNode&) {}, {"Child", "Root"}},
        {"child inactive", true, [](LogicNode& n) { n.gameObject().SetActive(false); }, {"Root"}},
        {"child disabled", true, [](LogicNode& n) { n.SetEnabled(false); }, {"Root"}},
        {"child not a dispatcher", true, [](LogicNode& n) { n.SetEventDispatcher(false); }, {"Root"}},
    };
    uint32_t key = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ++key;
        LogicNode& child = h.Create("Node").AddComponent<LogicNode>();
        root->AttachLogicNode(&child);
        child.AttachListener(key, &AddListener("Child", 0, c.childConsumes));
        root->AttachListener(key, &AddListener("Root", 0, true));
        c.prepare(child);
        root->SendEvent(key);
        journal.clear();
        h.Step(2);
        Journal expected;
        for (const std::string& name : c.asked) expected.push_back(At(name.c_str(), key, Frame()));
        EXPECT_EQ(journal, expected);
        // Leaves the root without this child, so the next case begins with just its own.
        root->DetachLogicNode(&child);
    }
}

TEST_F(EventDispatch, AChildsOwnQueueIsDispatchedByTheRootsFrameStart) {
    LogicNode& child = h.Create("Node").AddComponent<LogicNode>();
    root->AttachLogicNode(&child);
    child.AttachListener(1, &AddListener("Child"));
    // Goes into the child's queue, not the root's, and has the same delay: exchanged in the first
    // step, dispatched in the second.
    child.SendEvent(1);
    h.Step(2);
    EXPECT_EQ(journal, (Journal{At("Child", 1, Frame())}));
}

// --- Parameters through the queue --------------------------------------------------------------------

TEST_F(EventDispatch, ParametersArriveAsTheyWereSent) {
    ProbeListener& listener = AddListener("L");
    GameObject& rocket = h.Create("Rocket");
    // The kinds tell a value of false from no parameter at all: Bool in one case, None in the
    // other.
    std::vector<std::pair<EventParam::Kind, EventParam::Kind>> kinds;
    bool finished = false;
    float pull = 0;
    Transform* followed = nullptr;
    listener.onEvent = [&](uint32_t key, const EventParam& p1, const EventParam& p2) {
        kinds.emplace_back(p1.GetKind(), p2.GetKind());
        if (key == GameEvenKey::GameFinish) finished = p1.AsBool();
        if (key == GameEvenKey::CameraPushOrPull) pull = p1.AsFloat();
        if (key == GameEvenKey::CameraFollowReset) {
            // The transform is passed by reference and arrives as a pointer to the same object,
            // not to a copy.
            followed = p1.AsNode();
            EXPECT_FALSE(p2.AsBool());
        }
    };
    for (uint32_t key : {GameEvenKey::GameFinish, GameEvenKey::CameraPushOrPull, GameEvenKey::CameraFollowReset,
                         GameEvenKey::PlayerActive})
        root->AttachListener(key, &listener);
    root->SendEvent(GameEvenKey::GameFinish, true);
    root->SendEvent(GameEvenKey::CameraPushOrPull, 0.375f);
    root->SendEvent(GameEvenKey::CameraFollowReset, rocket.transform(), false);
    root->SendEvent(GameEvenKey::PlayerActive);
    h.Step(2);
    using K = EventParam::Kind;
    EXPECT_EQ(kinds, (std::vector<std::pair<K, K>>{
                         {K::Bool, K::None}, {K::Float, K::None}, {K::Node, K::Bool}, {K::None, K::None}}));
    EXPECT_TRUE(finished);
    // 0.375 is 3/8, which a float holds exactly, so equality is fair.
    EXPECT_EQ(pull, 0.375f);
    EXPECT_EQ(followed, &rocket.transform());
    EXPECT_TRUE(h.LinesAt(LogLevel::Error).empty());
}

// A request with a reply: the sender passes a callback, the listener answers through it.
class HeightReader : public Component {
    APOGEE_COMPONENT(HeightReader, Component)
public:
    void OnHeight(float height) { heights.push_back(height); }
    std::vector<float> heights;
};

TEST_F(EventDispatch, GetRocketHeightIsAnsweredThroughTheCallbackAtALaterFrameStart) {
    ProbeListener& rocket = AddListener("Rocket");
    // The answer is a direct call inside the dispatch, so it comes without a further trip through
    // the queue.
    rocket.onEvent = [](uint32_t, const EventParam& p1, const EventParam&) { p1.AsCallBack()(42.5f); };
    root->AttachListener(GameEvenKey::GetRocketHeight, &rocket);
    HeightReader& reader = h.Create("Ruler").AddComponent<HeightReader>();
    // The callback is called two frames from now, on the reader it was made for: the first step
    // only exchanges the queue, the second dispatches.
    root->SendEvent(GameEvenKey::GetRocketHeight, MakeCallback<&HeightReader::OnHeight>(&reader));
    EXPECT_TRUE(reader.heights.empty());
    h.Step();
    EXPECT_TRUE(reader.heights.empty());
    h.Step();
    EXPECT_EQ(reader.heights, (std::vector<float>{42.5f}));
}

}  // namespace
}  // namespace apogee::test

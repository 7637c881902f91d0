/*
 * Exercises EventCenter, a map shared by the whole program from event names to subscriber lists,
 * through adding, removing, broadcasting and clearing. The subscribers write to a journal, so one
 * comparison shows who was called, with what and in which order, while refused or unheard calls
 * show up as error lines in the harness log. While a name has subscribers they share one callback
 * shape, and a call of another shape reaches none of them. Since the map outlives a test, the
 * fixture empties it on both sides of each one.
 */
#include "runtime/event_center.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.h"
#include "runtime/game_event_name.h"

namespace apogee {
namespace {

using Journal = std::vector<std::string>;

// Plain subscriber: each handler notes its name (and arguments) in a shared journal.
struct Listener {
    Journal* journal;
    std::string name;
    int result = 0;

    void OnPlain() { journal->push_back(name); }
    // Cut to an int so that 7.0f is written as "b:7", without the decimals of to_string.
    void OnFloat(float v) { journal->push_back(name + ":" + std::to_string(static_cast<int>(v))); }
    void OnPair(int a, bool b) { journal->push_back(name + ":" + std::to_string(a) + (b ? "+" : "-")); }
    int OnResult() {
        journal->push_back(name);
        return result;
    }
};

class EventCenterTest : public ::testing::Test {
protected:
    void SetUp() override { EventCenter::ClearAllEvent(); }
    // Also drops the callbacks bound to a and b before the fixture destroys them.
    void TearDown() override { EventCenter::ClearAllEvent(); }
    std::vector<std::string> Errors() const { return h.LinesAt(LogLevel::Error); }

    test::Harness h;
    Journal journal;
    // The results differ, so a broadcast returning 2 shows that b's value replaced a's.
    Listener a{&journal, "a", 1};
    Listener b{&journal, "b", 2};
};

TEST_F(EventCenterTest, BroadcastOfAnUnknownNameWritesNotExistAndCallsNothing) {
    EventCenter::AddListener("Known", MakeCallback<&Listener::OnPlain>(&a));
    EventCenter::Broadcast("Unknown");
    EventCenter::Broadcast("Unknown", 1.0f);
    EventCenter::Broadcast("Unknown", 1, true);
    EXPECT_EQ(EventCenter::Broadcast<int>("Unknown"), 0);
    EXPECT_TRUE(journal.empty());
    // Parentheses choose the constructor taking a count: four equal lines, one for each Broadcast
    // above.
    EXPECT_EQ(Errors(), Journal(4, "Unknown 事件不存在！"));
}

TEST_F(EventCenterTest, EveryShapeCallsItsSubscribersInOrder) {
    EventCenter::AddListener("Plain", MakeCallback<&Listener::OnPlain>(&a));
    EventCenter::AddListener("Plain", MakeCallback<&Listener::OnPlain>(&b));
    // b comes first here and second for "Plain", so the journal shows that order follows
    // subscription, not the object.
    EventCenter::AddListener("Float", MakeCallback<&Listener::OnFloat>(&b));
    EventCenter::AddListener("Float", MakeCallback<&Listener::OnFloat>(&a));
    EventCenter::AddListener("Pair", MakeCallback<&Listener::OnPair>(&a));
    EventCenter::AddListener("Result", MakeCallback<&Listener::OnResult>(&a));
    EventCenter::AddListener("Result", MakeCallback<&Listener::OnResult>(&b));

    EventCenter::Broadcast("Plain");
    EventCenter::Broadcast("Float", 7.0f);
    EventCenter::Broadcast("Pair", 3, false);
    EXPECT_EQ(EventCenter::Broadcast<int>("Result"), 2) << "the last subscriber's result";
    EXPECT_EQ(journal, (Journal{"a", "b", "b:7", "a:7", "a:3-", "a", "b"}));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(EventCenterTest, BroadcastOfAnotherShapeWritesNoListener) {
    EventCenter::AddListener("Float", MakeCallback<&Listener::OnFloat>(&a));
    // The shape comes from the argument types with no conversion: the literal 1 looks for an int
    // callback and misses the float one. With no arguments, the type in angle brackets names a
    // result instead.
    const struct {
        const char* what;
        void (*broadcast)();
    } cases[] = {
        {"no argument", [] { EventCenter::Broadcast("Float"); }},
        {"an int argument", [] { EventCenter::Broadcast("Float", 1); }},
        {"two arguments", [] { EventCenter::Broadcast("Float", 1.0f, 2.0f); }},
        {"a result", [] { EXPECT_EQ(EventCenter::Broadcast<float>("Float"), 0.0f); }},
    };
    for (const auto& c : cases) {
        h.ClearLog();
        c.broadcast();
        EXPECT_EQ(Errors(), Journal{"Float 事件没有监听任何回调!"}) << c.what;
    }
    EXPECT_TRUE(journal.empty());
    // With float named, the 1 is converted before the lookup and the stored shape matches.
    EventCenter::Broadcast<float>("Float", 1);  // the shape named explicitly
    EXPECT_EQ(journal, Journal{"a:1"});
}

TEST_F(EventCenterTest, AfterTheLastSubscriberLeavesTheNameStaysWithoutListeners) {
    const auto cb = MakeCallback<&Listener::OnPlain>(&a);
    EventCenter::AddListener("Plain", cb);
    // Adding the same callback again isn't filtered out; it makes a second subscription that must
    // be removed separately.
    EventCenter::AddListener("Plain", cb);
    EventCenter::RemoveListener("Plain", cb);
    EventCenter::Broadcast("Plain");
    EXPECT_EQ(journal, Journal{"a"}) << "removing takes out one of the two subscriptions";
    EventCenter::RemoveListener("Plain", cb);
    // The name is still known, so the next broadcast reports missing listeners, not an unknown
    // event.
    EXPECT_TRUE(EventCenter::HasEvent("Plain"));
    h.ClearLog();
    EventCenter::Broadcast("Plain");
    EXPECT_EQ(Errors(), Journal{"Plain 事件没有监听任何回调!"});
    EXPECT_EQ(journal, Journal{"a"});
    // Empty again, so any shape may now be stored under the name.
    EventCenter::AddListener("Plain", MakeCallback<&Listener::OnFloat>(&b));
    EventCenter::Broadcast("Plain", 4.0f);
    EXPECT_EQ(journal, (Journal{"a", "b:4"}));
}

TEST_F(EventCenterTest, RemovingIsQuietWhenThereIsNothingToRemove) {
    EventCenter::RemoveListener("Never", MakeCallback<&Listener::OnPlain>(&a));
    EXPECT_FALSE(EventCenter::HasEvent("Never"));
    EventCenter::AddListener("Plain", MakeCallback<&Listener::OnPlain>(&a));
    // A callback matches by object as well as method, so b's does not remove a's.
    EventCenter::RemoveListener("Plain", MakeCallback<&Listener::OnPlain>(&b));  // another target
    EventCenter::Broadcast("Plain");
    EXPECT_EQ(journal, Journal{"a"});
    EXPECT_TRUE(Errors().empty());
}

TEST_F(EventCenterTest, AnotherShapeIsRefusedWithAnErrorAndTheMapUnchanged) {
    EventCenter::AddListener("Plain", MakeCallback<&Listener::OnPlain>(&a));
    EventCenter::AddListener("Plain", MakeCallback<&Listener::OnFloat>(&a));
    EXPECT_EQ(Errors(), Journal{"EventCenter::AddListener->Plain : callback type mismatch"});
    h.ClearLog();
    EventCenter::RemoveListener("Plain", MakeCallback<&Listener::OnResult>(&a));
    EXPECT_EQ(Errors(), Journal{"EventCenter::RemoveListener->Plain : callback type mismatch"});
    h.ClearLog();
    EventCenter::Broadcast("Plain");
    // This call accounts for the one error line; the plain one before it reaches its subscriber
    // quietly.
    EventCenter::Broadcast("Plain", 1.0f);
    EXPECT_EQ(journal, Journal{"a"}) << "the first subscription stays, the refused one was never added";
    EXPECT_EQ(Errors(), Journal{"Plain 事件没有监听任何回调!"});
}

TEST_F(EventCenterTest, AnEmptyCallbackRegistersTheNameWithoutASubscriber) {
    // An empty callback adds nothing to call, yet the name counts as existing, hence the message
    // about missing listeners.
    EventCenter::AddListener("Empty", CallBackItem<float>{});
    EXPECT_TRUE(EventCenter::HasEvent("Empty"));
    EventCenter::Broadcast("Empty", 1.0f);
    EXPECT_EQ(Errors(), Journal{"Empty 事件没有监听任何回调!"});
}

TEST_F(EventCenterTest, ClearAllEventForgetsEveryName) {
    EventCenter::AddListener("One", MakeCallback<&Listener::OnPlain>(&a));
    EventCenter::AddListener("Two", MakeCallback<&Listener::OnFloat>(&a));
    EventCenter::ClearAllEvent();
    EXPECT_FALSE(EventCenter::HasEvent("One"));
    EXPECT_FALSE(EventCenter::HasEvent("Two"));
    EventCenter::Broadcast("One");
    EXPECT_EQ(Errors(), Journal{"One 事件不存在！"});
    EXPECT_TRUE(journal.empty());
}

// A subscriber that clears the whole map while a broadcast is running.
struct Clearer {
    Journal* journal;
    void OnPlain() {
        journal->push_back("clear");
        EventCenter::ClearAllEvent();
    }
};

// ClearAllEvent runs inside the first callback, yet a is still called, so the broadcast has to
// keep its own hold on the list and not depend on the map's entry.
TEST_F(EventCenterTest, ABroadcastFinishesOverTheListItStartedWith) {
    Clearer clearer{&journal};
    EventCenter::AddListener("Plain", MakeCallback<&Clearer::OnPlain>(&clearer));
    EventCenter::AddListener("Plain", MakeCallback<&Listener::OnPlain>(&a));
    EventCenter::Broadcast("Plain");
    EXPECT_EQ(journal, (Journal{"clear", "a"}));
    EXPECT_FALSE(EventCenter::HasEvent("Plain"));
}

// Loading a scene doesn't empty the map, so a subscriber that goes away with its scene has to
// remove itself.
TEST_F(EventCenterTest, TheMapSurvivesASceneReload) {
    h->RegisterScene("Play", [](Engine&) { return true; });
    EventCenter::AddListener("Plain", MakeCallback<&Listener::OnPlain>(&a));
    ASSERT_TRUE(h->LoadSceneNow("Play"));
    EventCenter::Broadcast("Plain");
    EXPECT_EQ(journal, Journal{"a"});
}

// Names are matched as text, so the strings must be exactly these, letter for letter.
TEST(GameEventName, EachNameIsItsKeysName) {
    EXPECT_EQ(GameEventName::GameStart, "GameStart");
    EXPECT_EQ(GameEventName::SettingSuound, "SettingSuound");
    EXPECT_EQ(GameEventName::GetRocketHeight, "GetRocketHeight");
    EXPECT_EQ(GameEventName::PlayerPickUp, "PlayerPickUp");
}

}  // namespace
}  // namespace apogee

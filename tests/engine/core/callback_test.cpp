/*
 * Checks when two callbacks count as equal, how a list orders, removes and calls its subscribers,
 * and what happens once a bound component is destroyed. Call order is read from a log of strings
 * compared as a whole, while the component case adds into one number. Removal depends on equality,
 * so the list cases build on the first one.
 */
#include "engine/core/callback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.h"

namespace apogee {
namespace {

// Each entry names the target, the method and the argument, so OnA(1) on "x" logs "x.a1". The log
// is borrowed and must outlive the listener.
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void OnA(int v) { log->push_back(name + ".a" + std::to_string(v)); }
    void OnB(int v) { log->push_back(name + ".b" + std::to_string(v)); }
};

class ListeningComponent : public Component {
    APOGEE_COMPONENT(ListeningComponent, Component)
public:
    void OnPing(int v) { total += v; }
    int total = 0;
};

TEST(Callback, EqualityIsSameTargetAndSameMethod) {
    std::vector<std::string> log;
    Listener x{&log, "x"}, y{&log, "y"};
    auto xa = MakeCallback<&Listener::OnA>(&x);
    EXPECT_EQ(xa, MakeCallback<&Listener::OnA>(&x));
    EXPECT_NE(xa, MakeCallback<&Listener::OnB>(&x));
    EXPECT_NE(xa, MakeCallback<&Listener::OnA>(&y));
    auto lambda = Callback<void(int)>::From([&](int) {});
    auto copy = lambda;
    EXPECT_EQ(lambda, copy);
    // A separately written lambda is a different callback even with the same body, so removing one
    // from a list takes a kept copy.
    EXPECT_NE(lambda, Callback<void(int)>::From([&](int) {}));
}

TEST(CallbackList, OrderDuplicatesAndRemovalOfTheLastEqualEntry) {
    std::vector<std::string> log;
    Listener x{&log, "x"}, y{&log, "y"};
    CallbackList<void(int)> list;
    list += MakeCallback<&Listener::OnA>(&x);
    list += MakeCallback<&Listener::OnB>(&y);
    list += MakeCallback<&Listener::OnA>(&x);  // the same subscriber twice
    list.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"x.a1", "y.b1", "x.a1"}));
    EXPECT_TRUE(list.Remove(MakeCallback<&Listener::OnA>(&x)));  // removes the later one
    log.clear();
    // Had the earlier entry gone instead, this would log y.b2 before x.a2.
    list.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"x.a2", "y.b2"}));
    EXPECT_FALSE(list.Remove(MakeCallback<&Listener::OnA>(&y)));  // never added: nothing changes
    EXPECT_EQ(list.Count(), 2u);
}

TEST(CallbackList, InvokeWalksTheListAsItWasWhenTheCallBegan) {
    CallbackList<void(int)> list;
    std::vector<std::string> log;
    Callback<void(int)> second = Callback<void(int)>::From([&](int) { log.push_back("second"); });
    Callback<void(int)> added = Callback<void(int)>::From([&](int) { log.push_back("added"); });
    list += Callback<void(int)>::From([&](int) {
        log.push_back("first");
        list.Remove(second);  // removed during the call: still called this time
        list.Add(added);      // added during the call: called from the next time
    });
    list += second;
    list.Invoke(0);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    // The first subscriber runs again: its Remove finds nothing and its Add appends a second
    // "added", which this walk does not reach, so "added" is logged once.
    list.Invoke(0);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

TEST(CallbackList, ResultOfTheLastSubscriber) {
    CallbackList<int()> list;
    // With no subscriber to supply a result, an int list gives 0.
    EXPECT_EQ(list.Invoke(), 0);
    list += Callback<int()>::From([] { return 1; });
    list += Callback<int()>::From([] { return 7; });
    EXPECT_EQ(list.Invoke(), 7);
}

TEST(Callback, BoundToADestroyedComponentDoesNothing) {
    test::Harness h;
    ListeningComponent& c = h.Create("L").AddComponent<ListeningComponent>();
    auto cb = MakeCallback<&ListeningComponent::OnPing>(&c);
    // Passing &c ties the lambda to the component's lifetime, which its captured reference alone
    // would not do. The factor 100 keeps the two calls apart in the total: 2 + 100 * 1 = 102.
    auto guarded = Callback<void(int)>::From(&c, [&c](int v) { c.total += 100 * v; });
    cb(2);
    guarded(1);
    EXPECT_EQ(c.total, 102);
    h->Destroy(c.gameObject());
    EXPECT_FALSE(cb.TargetAlive());
    cb(5);  // the component still exists until end of frame, but is destroyed: not called
    guarded(5);
    h.Step();
    cb(5);  // and after it is freed: no call, no crash
    guarded(5);
}

}  // namespace
}  // namespace apogee

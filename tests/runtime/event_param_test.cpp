// Event parameters: the kinds a sender can build, telling absent from present, and loud reads of
// the wrong kind.

#include "runtime/event_param.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "harness/harness.h"

namespace apogee {
namespace {

using Kind = EventParam::Kind;

// Only the four kinds (and absence) can be built; everything else is a compile error.
static_assert(std::is_convertible_v<bool, EventParam>);
// is_convertible tests implicit conversion, so these forms can be passed straight to a function
// that takes an EventParam.
static_assert(std::is_convertible_v<float, EventParam>);
static_assert(std::is_convertible_v<Transform*, EventParam>);
static_assert(std::is_convertible_v<Transform&, EventParam>);
static_assert(std::is_convertible_v<Ref<Transform>, EventParam>);
static_assert(std::is_convertible_v<CallBack<float>, EventParam>);
static_assert(std::is_convertible_v<CallBackItem<float>, EventParam>);
static_assert(std::is_convertible_v<std::nullptr_t, EventParam>);
// is_constructible also covers explicit construction, so even EventParam(1) must not compile.
// Without that, an int could slip into the bool or float kind through a standard conversion, and
// the receiver would read the wrong kind.
static_assert(!std::is_constructible_v<EventParam, int>);
static_assert(!std::is_constructible_v<EventParam, unsigned>);
static_assert(!std::is_constructible_v<EventParam, double>);
// A pointer converts to bool by a standard conversion, so a string literal or a GameObject* would
// become `true` if the constructors did not shut it out.
static_assert(!std::is_constructible_v<EventParam, const char*>);
static_assert(!std::is_constructible_v<EventParam, std::string>);
static_assert(!std::is_constructible_v<EventParam, GameObject*>);
static_assert(!std::is_constructible_v<EventParam, Ref<GameObject>>);
static_assert(!std::is_constructible_v<EventParam, CallBack<>>);
static_assert(!std::is_constructible_v<EventParam, CallBack<int>>);

// Keeps the received floats in order, so a test can tell both that a callback reached this
// component and with what value.
class Sink : public Component {
    APOGEE_COMPONENT(Sink, Component)
public:
    void Take(float v) { taken.push_back(v); }
    std::vector<float> taken;
};

// Builds the exact text of a wrong-kind read: "AsBool", "a bool" and "nothing" give
// "EventParam::AsBool-> expected a bool but the param holds nothing".
std::string WrongKindLine(const char* reader, const char* wanted, const char* held) {
    return std::string("EventParam::") + reader + "-> expected " + wanted + " but the param holds " + held;
}

TEST(EventParam, EachKindReadsBackAndEveryOtherReaderIsLoud) {
    test::Harness h;
    GameObject& node = h.Create("Node");
    GameObject& gone = h.Create("Gone");
    // The Ref is taken while the node is alive and outlives the Destroy below, which gives the
    // table a param of kind Node with nothing behind it.
    Ref<Transform> goneNode(gone.transform());
    h->Destroy(gone);
    Sink& sink = h.Create("Sink").AddComponent<Sink>();
    CallBack<float> list;
    list += MakeCallback<&Sink::Take>(&sink);

    // kind and hasValue are separate columns because they can disagree: the destroyed node keeps
    // kind Node but has no value. false and 0.0f do count as values.
    struct Case {
        const char* title;
        EventParam param;
        Kind kind;
        bool hasValue;
        const char* held;  // as the error lines name it
    };
    const Case cases[] = {
        {"absent", EventParam(), Kind::None, false, "nothing"},
        {"null", EventParam(nullptr), Kind::None, false, "nothing"},
        {"true", EventParam(true), Kind::Bool, true, "a bool"},
        {"false", EventParam(false), Kind::Bool, true, "a bool"},
        {"float", EventParam(0.75f), Kind::Float, true, "a float"},
        {"zero float", EventParam(0.0f), Kind::Float, true, "a float"},
        {"node", EventParam(node.transform()), Kind::Node, true, "a node"},
        {"destroyed node", EventParam(goneNode), Kind::Node, false, "a node"},
        {"callback list", EventParam(list), Kind::FloatCallBack, true, "a callback"},
        {"single callback", EventParam(MakeCallback<&Sink::Take>(&sink)), Kind::FloatCallBack, true, "a callback"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each row starts with an empty log, so the comparison at the end sees the errors of this
        // row alone.
        h.ClearLog();
        const EventParam& p = c.param;
        EXPECT_EQ(p.GetKind(), c.kind);
        EXPECT_EQ(p.HasValue(), c.hasValue);
        EXPECT_EQ(p.IsBool(), c.kind == Kind::Bool);
        EXPECT_EQ(p.IsFloat(), c.kind == Kind::Float);
        EXPECT_EQ(p.IsNode(), c.kind == Kind::Node);
        EXPECT_EQ(p.IsCallBack(), c.kind == Kind::FloatCallBack);

        // Every reader is called on every row, and each mismatch adds one expected line. An absent
        // param collects four errors, a row with a kind three. The destroyed node also gets three,
        // because AsNode on it is the right reader and stays silent.
        std::vector<std::string> expectedErrors;
        const bool b = p.AsBool();
        if (c.kind != Kind::Bool) {
            EXPECT_FALSE(b);
            expectedErrors.push_back(WrongKindLine("AsBool", "a bool", c.held));
        }
        const float f = p.AsFloat();
        if (c.kind != Kind::Float) {
            EXPECT_EQ(f, 0.0f);
            expectedErrors.push_back(WrongKindLine("AsFloat", "a float", c.held));
        }
        Transform* t = p.AsNode();
        if (c.kind != Kind::Node) {
            EXPECT_EQ(t, nullptr);
            expectedErrors.push_back(WrongKindLine("AsNode", "a node", c.held));
        }
        // AsCallBack returns a reference, so a wrong-kind read still has to refer to a list, and
        // that list must be empty.
        const CallBack<float>& cb = p.AsCallBack();
        if (c.kind != Kind::FloatCallBack) {
            EXPECT_TRUE(cb.Empty());
            expectedErrors.push_back(WrongKindLine("AsCallBack", "a callback", c.held));
        }
        // The whole vector is compared, so the readers above must be called in the order in which
        // their lines are pushed.
        EXPECT_EQ(h.LinesAt(LogLevel::Error), expectedErrors);
    }
}

TEST(EventParam, ValuesReadAsTheyWereBuilt) {
    test::Harness h;
    GameObject& node = h.Create("Node");
    Sink& sink = h.Create("Sink").AddComponent<Sink>();
    EXPECT_TRUE(EventParam(true).AsBool());
    EXPECT_FALSE(EventParam(false).AsBool());
    // -2.5 has an exact float representation, so plain equality is enough.
    EXPECT_EQ(EventParam(-2.5f).AsFloat(), -2.5f);
    EXPECT_EQ(EventParam(&node.transform()).AsNode(), &node.transform());
    EXPECT_EQ(EventParam(Ref<Transform>(node.transform())).AsNode(), &node.transform());
    const EventParam reply(MakeCallback<&Sink::Take>(&sink));
    const EventParam copy = reply;  // copies call the same subscribers
    // One call goes through the copy and one through the original; both values land in the same
    // Sink, in call order.
    copy.AsCallBack()(3.0f);
    reply.AsCallBack()(4.0f);
    EXPECT_EQ(sink.taken, (std::vector<float>{3.0f, 4.0f}));
    EXPECT_TRUE(h.LinesAt(LogLevel::Error).empty());
}

TEST(EventParam, ANodeDestroyedAfterSendingReadsAbsentWithoutAMessage) {
    test::Harness h;
    GameObject& node = h.Create("Node");
    const EventParam p(node.transform());
    ASSERT_TRUE(p.HasValue());
    // Destroy makes the node read as absent at once, while its memory goes in the Step below.
    // AsNode is checked on both sides of that point.
    h->Destroy(node);
    // The kind outlives the node, so IsNode alone does not tell a receiver that there is a node to
    // use; HasValue or a null check on AsNode does.
    EXPECT_TRUE(p.IsNode());
    EXPECT_FALSE(p.HasValue());
    EXPECT_EQ(p.AsNode(), nullptr);
    h.Step();  // freed
    EXPECT_EQ(p.AsNode(), nullptr);
    // The log is empty at all levels: a vanished node is a normal outcome, unlike a read of the
    // wrong kind.
    EXPECT_TRUE(h.Log().empty());
}

}  // namespace
}  // namespace apogee

#pragma once
// EventParam: one parameter of a keyed event. It is absent or holds exactly one of the kinds the
// events use: a bool, a 32-bit float, a scene node (a checked reference to its transform), or a
// callback taking one float (the one-argument CallBack shape). A bool or a float is stored inline,
// with no heap allocation.
//
// A sender can only build the kinds above: any other type (an int, a double, a string, a game
// object...) does not compile, so a value never changes kind on the way. A listener tells absent
// from present with HasValue() and the kind with GetKind()/Is...(); reading it as the wrong kind
// writes an error line and yields a neutral value (false, 0, no node, an empty callback).
//
//   root->SendEvent(GameEvenKey::GameFinish, true);
//   root->SendEvent(GameEvenKey::GetRocketHeight, MakeCallback<&LaunchRuler::OnHeight>(this));
//
//   if (!param1.IsBool()) { Log::Error("...: param1 is null"); return false; }
//   GameFinish(param1.AsBool());

#include <cstddef>
#include <cstdint>
#include <utility>
#include <variant>

#include "engine/objects/ref.h"
#include "engine/objects/transform.h"
#include "runtime/callback_shapes.h"

namespace apogee {

class EventParam {
public:
    using FloatCallBack = CallBack<float>;
    enum class Kind : uint8_t { None, Bool, Float, Node, FloatCallBack };

    EventParam() = default;
    EventParam(std::nullptr_t) {}
    EventParam(bool value) : m_value(std::in_place_index<1>, value) {}
    EventParam(float value) : m_value(std::in_place_index<2>, value) {}
    EventParam(Ref<Transform> node) : m_value(std::in_place_index<3>, node) {}
    EventParam(Transform* node) : m_value(std::in_place_index<3>, node) {}
    EventParam(Transform& node) : m_value(std::in_place_index<3>, node) {}
    EventParam(FloatCallBack callBack) : m_value(std::in_place_index<4>, std::move(callBack)) {}
    // A single subscriber, wrapped in a callback list of its own.
    EventParam(const CallBackItem<float>& callBack) : m_value(std::in_place_index<4>) {
        std::get_if<FloatCallBack>(&m_value)->Add(callBack);
    }
    // Every other type is refused at compile time (0, 1.0, "text", GameObject*...).
    template <class T>
    EventParam(T) = delete;

    Kind GetKind() const { return static_cast<Kind>(m_value.index()); }
    // False when absent, and for a node that has since been destroyed (it reads absent).
    bool HasValue() const;
    bool IsBool() const { return GetKind() == Kind::Bool; }
    bool IsFloat() const { return GetKind() == Kind::Float; }
    bool IsNode() const { return GetKind() == Kind::Node; }
    bool IsCallBack() const { return GetKind() == Kind::FloatCallBack; }

    // Readers: the value of the kind asked for; another kind writes an error line and yields
    // false, 0, nullptr or an empty callback. A destroyed node reads nullptr without a message.
    bool AsBool() const;
    float AsFloat() const;
    Transform* AsNode() const;
    const FloatCallBack& AsCallBack() const;

    static const char* KindName(Kind kind);

private:
    void ReportWrongKind(const char* reader, Kind wanted) const;

    // Alternatives in the order of Kind.
    std::variant<std::monostate, bool, float, Ref<Transform>, FloatCallBack> m_value;
};

}  // namespace apogee

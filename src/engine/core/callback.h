#pragma once
// Callback<R(Args...)>: a comparable binding of a member function (or free function, or a
// lambda) without heap allocation for the first two. Two callbacks are equal when they call
// the same method on the same target, so a list can remove "this handler" again.
// A callback bound to an engine Object (a component) does nothing once its target is
// destroyed: no call can reach freed memory.
//
//   auto cb = MakeCallback<&Rocket::OnTouchMove>(this);     // member function
//   auto cb = MakeCallback<&FreeFunction>();                // free function
//   auto cb = Callback<void(float)>::From(this, [this](float v) { ... });  // lambda, guarded
//
// CallbackList<R(Args...)>: a multicast list. Invoke calls every entry in subscription order
// over the list as it was when the call began; the same callback may be added twice; Remove
// takes out the most recently added equal entry.

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/objects/object.h"

namespace apogee {

template <class Signature>
class Callback;

template <class R, class... Args>
class Callback<R(Args...)> {
public:
    using Thunk = R (*)(void*, Args...);

    Callback() = default;

    // Member function `Method` of `target`.
    template <auto Method, class T>
    static Callback Bind(T* target) {
        Callback cb;
        cb.m_target = target;
        cb.m_thunk = [](void* t, Args... args) -> R {
            return (static_cast<T*>(t)->*Method)(std::forward<Args>(args)...);
        };
        cb.m_guard = GuardOf(target);
        return cb;
    }
    // Free function `Fn`.
    template <auto Fn>
    static Callback Bind() {
        Callback cb;
        cb.m_thunk = [](void*, Args... args) -> R { return Fn(std::forward<Args>(args)...); };
        return cb;
    }
    // A lambda or other callable, stored once on the heap. Copies compare equal to each other
    // and to nothing else. With an owner object, calls stop once the owner is destroyed.
    template <class F>
    static Callback From(F&& fn) {
        return FromImpl(nullptr, std::forward<F>(fn));
    }
    template <std::derived_from<Object> Owner, class F>
    static Callback From(Owner* owner, F&& fn) {
        return FromImpl(owner, std::forward<F>(fn));
    }

    explicit operator bool() const { return m_thunk != nullptr; }
    // False when bound to an object that has since been destroyed.
    bool TargetAlive() const { return m_guard.IsNull() || Object::Lookup(m_guard) != nullptr; }

    R operator()(Args... args) const {
        if (!m_thunk || !TargetAlive()) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        return m_thunk(m_target, std::forward<Args>(args)...);
    }

    bool operator==(const Callback& other) const { return m_target == other.m_target && m_thunk == other.m_thunk; }

private:
    template <class T>
    static ObjectId GuardOf(T* target) {
        if constexpr (std::is_base_of_v<Object, T>)
            return target ? target->Id() : ObjectId{};
        else
            return {};
    }
    template <class F>
    static Callback FromImpl(const Object* owner, F&& fn) {
        using Fn = std::decay_t<F>;
        auto stored = std::make_shared<Fn>(std::forward<F>(fn));
        Callback cb;
        cb.m_target = stored.get();
        cb.m_thunk = [](void* t, Args... args) -> R { return (*static_cast<Fn*>(t))(std::forward<Args>(args)...); };
        cb.m_storage = std::move(stored);
        cb.m_guard = owner ? owner->Id() : ObjectId{};
        return cb;
    }

    void* m_target = nullptr;
    Thunk m_thunk = nullptr;
    std::shared_ptr<void> m_storage;  // keeps a lambda alive; empty for bound functions
    ObjectId m_guard;
};

namespace detail {
template <class M>
struct MemberSignature;
template <class T, class R, class... A>
struct MemberSignature<R (T::*)(A...)> {
    using Class = T;
    using Type = R(A...);
};
template <class T, class R, class... A>
struct MemberSignature<R (T::*)(A...) const> {
    using Class = const T;
    using Type = R(A...);
};
template <class F>
struct FreeSignature;
template <class R, class... A>
struct FreeSignature<R (*)(A...)> {
    using Type = R(A...);
};
}  // namespace detail

// MakeCallback<&Type::Method>(object): the signature is taken from the method.
template <auto Method>
requires std::is_member_function_pointer_v<decltype(Method)>
auto MakeCallback(typename detail::MemberSignature<decltype(Method)>::Class* target) {
    using Sig = typename detail::MemberSignature<decltype(Method)>::Type;
    return Callback<Sig>::template Bind<Method>(target);
}
template <auto Fn>
requires std::is_function_v<std::remove_pointer_t<decltype(Fn)>>
auto MakeCallback() {
    using Sig = typename detail::FreeSignature<decltype(Fn)>::Type;
    return Callback<Sig>::template Bind<Fn>();
}

template <class Signature>
class CallbackList;

template <class R, class... Args>
class CallbackList<R(Args...)> {
public:
    using Entry = Callback<R(Args...)>;

    void Add(const Entry& cb) { Mutable().push_back(cb); }
    // Removes the most recently added entry equal to `cb`; false when there is none.
    bool Remove(const Entry& cb) {
        if (!m_items) return false;
        for (size_t i = m_items->size(); i-- > 0;)
            if ((*m_items)[i] == cb) {
                auto& items = Mutable();
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        return false;
    }
    void Clear() {
        if (m_items) Mutable().clear();
    }
    size_t Count() const { return m_items ? m_items->size() : 0; }
    bool Empty() const { return Count() == 0; }
    bool Contains(const Entry& cb) const {
        if (!m_items) return false;
        for (const Entry& e : *m_items)
            if (e == cb) return true;
        return false;
    }

    // Calls each entry with `args`, over the list as it was when this call began: entries added
    // or removed by a handler take effect from the next Invoke. A list with a result yields the
    // result of the last entry called (a default value when empty).
    R Invoke(Args... args) const {
        const std::shared_ptr<std::vector<Entry>> snapshot = m_items;  // pins this version
        if constexpr (std::is_void_v<R>) {
            if (!snapshot) return;
            for (const Entry& e : *snapshot) e(args...);
        } else {
            R result{};
            if (!snapshot) return result;
            for (const Entry& e : *snapshot) result = e(args...);
            return result;
        }
    }
    R operator()(Args... args) const { return Invoke(args...); }

    CallbackList& operator+=(const Entry& cb) {
        Add(cb);
        return *this;
    }
    CallbackList& operator-=(const Entry& cb) {
        Remove(cb);
        return *this;
    }

private:
    // Copy-on-write: a change made while an Invoke holds the current version edits a copy, so
    // the running call keeps walking the list it started with. No copy in the usual case.
    std::vector<Entry>& Mutable() {
        if (!m_items)
            m_items = std::make_shared<std::vector<Entry>>();
        else if (m_items.use_count() > 1)
            m_items = std::make_shared<std::vector<Entry>>(*m_items);
        return *m_items;
    }
    std::shared_ptr<std::vector<Entry>> m_items;
};

}  // namespace apogee

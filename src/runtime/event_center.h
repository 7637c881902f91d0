#pragma once
// EventCenter: a process-wide registry of callbacks by text name, called at once (no queue, no
// priority, no consumption) when the name is broadcast. The map outlives scene reloads; only
// ClearAllEvent empties it.
//
// Each name holds one callback list of one shape: CallBack<>, CallBack<T>, CallBack<T1, T2> or
// ResultCallBack<R> (see callback_shapes.h). The shape is matched exactly by its types: a
// listener of CallBack<float> is not reached by Broadcast(name, 1) (an int) but by
// Broadcast(name, 1.0f) or Broadcast<float>(name, 1).
//
// Adding or removing a callback of another shape than the one stored under the name writes an
// error line and leaves the map as it was. Broadcasting a name never registered writes
// "<name> 事件不存在！"; broadcasting a name with no callback of the needed shape writes
// "<name> 事件没有监听任何回调!". The result form then returns a default-constructed value.
//
//   EventCenter::AddListener("Score", MakeCallback<&Hud::OnScore>(this));   // void OnScore(int)
//   EventCenter::Broadcast("Score", 12);
//   EventCenter::RemoveListener("Score", MakeCallback<&Hud::OnScore>(this));

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/callback_shapes.h"

namespace apogee {

// The result shapes: a callback that yields a value.
template <class R>
concept NonVoid = !std::is_void_v<R>;

class EventCenter {
public:
    static void AddListener(std::string_view eventName, const CallBackItem<>& callBack) {
        Add<CallBack<>>(eventName, callBack);
    }
    template <class T>
    static void AddListener(std::string_view eventName, const Callback<void(T)>& callBack) {
        Add<CallBack<T>>(eventName, callBack);
    }
    template <class T1, class T2>
    static void AddListener(std::string_view eventName, const Callback<void(T1, T2)>& callBack) {
        Add<CallBack<T1, T2>>(eventName, callBack);
    }
    template <NonVoid R>
    static void AddListener(std::string_view eventName, const Callback<R()>& callBack) {
        Add<ResultCallBack<R>>(eventName, callBack);
    }

    static void RemoveListener(std::string_view eventName, const CallBackItem<>& callBack) {
        Remove<CallBack<>>(eventName, callBack);
    }
    template <class T>
    static void RemoveListener(std::string_view eventName, const Callback<void(T)>& callBack) {
        Remove<CallBack<T>>(eventName, callBack);
    }
    template <class T1, class T2>
    static void RemoveListener(std::string_view eventName, const Callback<void(T1, T2)>& callBack) {
        Remove<CallBack<T1, T2>>(eventName, callBack);
    }
    template <NonVoid R>
    static void RemoveListener(std::string_view eventName, const Callback<R()>& callBack) {
        Remove<ResultCallBack<R>>(eventName, callBack);
    }

    static void Broadcast(std::string_view eventName) {
        if (const CallBack<>* list = Find<CallBack<>>(eventName)) {
            const CallBack<> pinned = *list;  // a subscriber may change the map while it runs
            pinned.Invoke();
        }
    }
    // EventCenter::Broadcast<R>(name): the result of the last subscriber called.
    template <NonVoid R>
    static R Broadcast(std::string_view eventName) {
        if (const ResultCallBack<R>* list = Find<ResultCallBack<R>>(eventName)) {
            const ResultCallBack<R> pinned = *list;
            return pinned.Invoke();
        }
        return R{};
    }
    template <class T>
    static void Broadcast(std::string_view eventName, T arg) {
        if (const CallBack<T>* list = Find<CallBack<T>>(eventName)) {
            const CallBack<T> pinned = *list;
            pinned.Invoke(arg);
        }
    }
    template <class T1, class T2>
    static void Broadcast(std::string_view eventName, T1 arg1, T2 arg2) {
        if (const CallBack<T1, T2>* list = Find<CallBack<T1, T2>>(eventName)) {
            const CallBack<T1, T2> pinned = *list;
            pinned.Invoke(arg1, arg2);
        }
    }

    static void ClearAllEvent();

    // Whether the name is in the map (with or without subscribers).
    static bool HasEvent(std::string_view eventName);

private:
    // The callback stored under a name: no shape while empty, else one callback list.
    struct Stored {
        const void* shape = nullptr;
        std::shared_ptr<void> list;
    };
    using Dict = std::map<std::string, Stored, std::less<>>;

    template <class List>
    static const void* ShapeOf() {
        static const char tag = 0;
        return &tag;
    }

    static Dict& m_eventNameCallBackDict();
    static void ReportMismatch(std::string_view method, std::string_view eventName);
    static void ReportMissing(std::string_view eventName);
    static void ReportNoListener(std::string_view eventName);

    template <class List>
    static void Add(std::string_view eventName, const typename List::Entry& callBack) {
        Dict& dict = m_eventNameCallBackDict();
        auto it = dict.find(eventName);
        if (it == dict.end()) it = dict.emplace(std::string(eventName), Stored{}).first;
        Stored& stored = it->second;
        if (stored.shape && stored.shape != ShapeOf<List>()) {
            ReportMismatch("AddListener", eventName);
            return;
        }
        if (!callBack) return;  // an empty callback adds no subscriber; the name is known now
        if (!stored.shape) {
            stored.shape = ShapeOf<List>();
            stored.list = std::make_shared<List>();
        }
        static_cast<List*>(stored.list.get())->Add(callBack);
    }

    template <class List>
    static void Remove(std::string_view eventName, const typename List::Entry& callBack) {
        Dict& dict = m_eventNameCallBackDict();
        const auto it = dict.find(eventName);
        if (it == dict.end()) return;
        Stored& stored = it->second;
        if (!stored.shape) return;  // nothing left to remove
        if (stored.shape != ShapeOf<List>()) {
            ReportMismatch("RemoveListener", eventName);
            return;
        }
        List& list = *static_cast<List*>(stored.list.get());
        list.Remove(callBack);
        if (list.Empty()) stored = Stored{};  // the name stays, now without a callback
    }

    // The stored list of the wanted shape, or null after writing the matching error line.
    template <class List>
    static const List* Find(std::string_view eventName) {
        const Dict& dict = m_eventNameCallBackDict();
        const auto it = dict.find(eventName);
        if (it == dict.end()) {
            ReportMissing(eventName);
            return nullptr;
        }
        if (it->second.shape != ShapeOf<List>()) {
            ReportNoListener(eventName);
            return nullptr;
        }
        return static_cast<const List*>(it->second.list.get());
    }
};

}  // namespace apogee

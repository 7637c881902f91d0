#pragma once
// CallBack / ResultCallBack: the game's multicast callback shapes, as aliases over the engine's
// CallbackList. Subscribers are called in subscription order over the list as it was when the
// call began; the same subscriber may be added twice; removing takes out the most recently added
// equal subscriber (same target and method). A shape with a result yields the result of the last
// subscriber called (a default value when there is none).
//
//   CallBack<>                 void()
//   CallBack<T>                void(T arg)
//   CallBack<T1, T2>           void(T1 arg1, T2 arg2)
//   ResultCallBack<R>          R()
//   ResultCallBack<T, R>       R(T arg)
//   ResultCallBack<T1, T2, R>  R(T1 arg1, T2 arg2)
//
// One subscriber of a shape is a CallBackItem / ResultCallBackItem with the same parameters:
//
//   CallBack<float> onHeight;
//   onHeight += MakeCallback<&HeightBar::SetHeight>(this);
//   onHeight(12.5f);

#include "engine/core/callback.h"

namespace apogee {

namespace detail {
template <class... Ts>
struct CallBackShape;
template <>
struct CallBackShape<> {
    using Type = CallbackList<void()>;
};
template <class T>
struct CallBackShape<T> {
    using Type = CallbackList<void(T)>;
};
template <class T1, class T2>
struct CallBackShape<T1, T2> {
    using Type = CallbackList<void(T1, T2)>;
};

template <class... Ts>
struct ResultCallBackShape;
template <class R>
struct ResultCallBackShape<R> {
    using Type = CallbackList<R()>;
};
template <class T, class R>
struct ResultCallBackShape<T, R> {
    using Type = CallbackList<R(T)>;
};
template <class T1, class T2, class R>
struct ResultCallBackShape<T1, T2, R> {
    using Type = CallbackList<R(T1, T2)>;
};
}  // namespace detail

template <class... Ts>
using CallBack = typename detail::CallBackShape<Ts...>::Type;
template <class... Ts>
using ResultCallBack = typename detail::ResultCallBackShape<Ts...>::Type;

// A single subscriber of the matching shape.
template <class... Ts>
using CallBackItem = typename CallBack<Ts...>::Entry;
template <class... Ts>
using ResultCallBackItem = typename ResultCallBack<Ts...>::Entry;

}  // namespace apogee

#pragma once
// GCC 12's libstdc++ has <coroutine>; libc++ 13 (the web build) only <experimental/coroutine>.

#if __has_include(<coroutine>)
#include <coroutine>
namespace apogee::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace apogee::coro
#else
#include <experimental/coroutine>
namespace apogee::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace apogee::coro
#endif

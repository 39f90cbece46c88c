#pragma once
// The coroutine types the sequences use. The standard header where the library
// has it; the browser toolchain's library (libc++ 13) still keeps the same
// types under std::experimental, which its compiler looks up for co_await.

#if __has_include(<coroutine>)
#include <coroutine>
namespace platform::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
}  // namespace platform::coro
#else
#include <experimental/coroutine>
namespace platform::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
}  // namespace platform::coro
#endif

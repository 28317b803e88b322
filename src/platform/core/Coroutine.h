#pragma once

// The coroutine library. The browser build's standard library (libc++ 13) still keeps it under
// <experimental/coroutine>, in std::experimental, where its compiler also looks for it.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
}  // namespace std
#endif

#pragma once
// The coroutine names the routines use, from wherever the standard library keeps them:
// <coroutine>, or <experimental/coroutine> in a library older than C++20's (libc++ 13,
// the web build's), whose names are lifted into std here.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>

namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

// The C++20 coroutine library under its standard names. The browser build's libc++ (14) has it
// only as <experimental/coroutine>, which its clang accepts for C++20 coroutines too.
#pragma once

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

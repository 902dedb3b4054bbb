#pragma once

// The standard coroutine library. The browser build's C++ library predates <coroutine> and has
// the same types under std::experimental; they are named in std here, where the compiler looks.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using experimental::coroutine_handle;
using experimental::coroutine_traits;
using experimental::suspend_always;
using experimental::suspend_never;
}  // namespace std
#endif

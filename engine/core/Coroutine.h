#pragma once
// C++20 coroutines. The WebAssembly tool chain's C++ library (libc++ 13) still ships the support
// types under std::experimental, while its compiler accepts the C++20 form; bringing the names into
// std lets every routine be written once.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

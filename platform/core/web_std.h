// Standard library pieces that the browser build's C++ library (emscripten 3.1.6's libc++)
// lacks, under their standard names; the browser build includes this header first in every
// file. The desktop build never sees it.
#pragma once

#if defined(__EMSCRIPTEN__) && __has_include(<version>)
#include <version>
#if !defined(__cpp_lib_bit_cast)
#include <type_traits>
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                  std::is_trivially_copyable_v<From>);
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
#endif

// A hint to the processor that memory will soon be read, so that walks over many objects
// scattered in memory (a large crowd) fetch the next objects while the current one is worked
// on. Only a hint: it never faults, and it compiles to nothing where the compiler has none.
#pragma once

#include <cstddef>

namespace engine {

// Asks for the `lines` cache lines from `address` on; a null address asks for nothing.
inline void Prefetch(const void* address, std::size_t lines = 1) {
#if defined(__GNUC__) || defined(__clang__)
    if (!address) return;
    const char* p = static_cast<const char*>(address);
    for (std::size_t i = 0; i < lines; ++i) __builtin_prefetch(p + 64 * i);
#if !defined(__EMSCRIPTEN__)
    // GCC counts a function that only prefetches as free of effects, and where it can see
    // the whole of one (a batched build puts the callees in the same unit) it deletes the
    // calls: the fetches ahead vanish and a large crowd's walks wait on memory again. An empty
    // volatile statement is an effect it must keep.
    __asm__ __volatile__("" : : "r"(p));
#endif
#else
    (void)address;
    (void)lines;
#endif
}

// Asks for every cache line of `*object`; nothing for null.
template <class T>
void PrefetchObject(const T* object) {
    Prefetch(object, (sizeof(T) + 63) / 64);
}

}  // namespace engine

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace legion {

// Asks for the memory of [p, p + bytes) ahead of its use. Objects and their lists lie all over
// the heap; a loop that reads them one after another waits on each in turn, while requests made
// a few items ahead overlap. Only a hint: it never faults and changes no result.
inline void PrefetchBytes(const void* p, size_t bytes) {
    constexpr uintptr_t kLine = 64;
    const uintptr_t first = reinterpret_cast<uintptr_t>(p) & ~(kLine - 1);
    // Every line the bytes may touch, as an object seldom starts on a line of its own; a fixed
    // count, so that a constant size unrolls.
    const size_t lines = (bytes + kLine - 1) / kLine + 1;
    for (size_t i = 0; i < lines; ++i) __builtin_prefetch(reinterpret_cast<const void*>(first + i * kLine));
}

template <class T>
void PrefetchList(const std::vector<T>& list) {
    if (!list.empty()) PrefetchBytes(list.data(), list.size() * sizeof(T));
}

}  // namespace legion

#pragma once

#include <cstddef>
#include <vector>

namespace legion {

// Room for at least n entries, taken at a moment that may allocate (something being created or
// loaded) so that a steady frame later finds it. A list that can never hold more entries than
// another (a free list and its slots) takes the other's capacity whenever that grows.
template <class T>
void ReserveAtLeast(std::vector<T>& list, size_t n) {
    if (list.capacity() < n) list.reserve(n);
}

}  // namespace legion

#pragma once

#include <cstddef>
#include <cstdint>

namespace legion {

// The heap of the objects a frame walks by the thousand: scene objects with their transforms,
// components, and the physics library's bodies, shapes, pairs and trees. A battle's step reads
// tens of thousands of them across a heap of a few hundred megabytes, and with the kernel's
// small pages nearly every read also missed the address cache. Here blocks of up to 4 KB come
// from 32 MB regions the kernel is asked to back with huge pages, carved in the order they are
// asked for, so that what is made together (a soldier) lies together. A freed block waits for
// the next of its size; regions are never given back. Bigger blocks come from malloc. Safe from
// any thread.
//
// Under the address sanitizer every block comes from malloc, so that it still sees each misuse.
class ObjectHeap {
public:
    // Aligned to 16 bytes, or to alignment where that is more (a power of two). Never null:
    // throws std::bad_alloc when the system has no memory left.
    static void* Allocate(size_t bytes, size_t alignment = 16);
    // A block from Allocate, or null. Aborts on anything else, which means a corrupted heap.
    static void Release(void* block) noexcept;

    // Every Allocate so far: benchmarks count a frame's allocations with it.
    static uint64_t BlocksHandedOut();
    // Bytes reserved in regions; 0 under the sanitizer, where there are none.
    static size_t RegionBytes();
};

}  // namespace legion

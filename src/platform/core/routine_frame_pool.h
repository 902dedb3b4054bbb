#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace legion {

// Keeps the frames of ended routines, by size class, for the routines started after them: a
// routine that starts in a steady frame takes a kept block instead of the heap. The engine's
// routine scheduler owns one; without an engine, frames come from the heap.
class RoutineFramePool {
public:
    // Frames larger than this always come from the heap.
    static constexpr size_t kGranule = 64;
    static constexpr size_t kClasses = 64;
    static constexpr size_t kLargestPooled = kGranule * kClasses;

    RoutineFramePool() = default;
    // Frees the kept blocks. A block still in use is handed to the heap: it is freed there when
    // its routine ends, whenever that is.
    ~RoutineFramePool();
    RoutineFramePool(const RoutineFramePool&) = delete;
    RoutineFramePool& operator=(const RoutineFramePool&) = delete;

    // The storage behind Routine's frames: the current engine's pool, else the heap.
    static void* AllocateFrame(size_t size);
    static void FreeFrame(void* frame) noexcept;

    void* Allocate(size_t size);

    // Blocks this pool has taken from the heap since it was made (frames too large included).
    size_t HeapAllocations() const { return heapAllocations; }
    size_t BlocksInUse() const { return inUseCount; }
    size_t KeptBlocks() const { return keptCount; }

private:
    struct Block;

    void Give(Block& block) noexcept;
    void Link(Block& block);
    void Unlink(Block& block) noexcept;

    std::array<Block*, kClasses + 1> kept{};  // by size class; class 0 stays empty
    Block* inUse = nullptr;                   // so that the pool can hand them over when it goes
    size_t heapAllocations = 0;
    size_t inUseCount = 0;
    size_t keptCount = 0;
};

}  // namespace legion

/*
 * Puts a Block header in front of each routine frame, so that freeing one needs nothing but the
 * frame's address. An allocation takes a kept block of its size class or a new one from the heap,
 * and links it into the in-use list; freeing unlinks it and keeps it for reuse, or deletes it when
 * it is too large. A block goes back to the pool named in its header, whichever engine is current
 * by then.
 */
#include "platform/core/routine_frame_pool.h"

#include <new>

#include "platform/engine/engine.h"

namespace legion {

// Sits in front of every frame; its size keeps the frame at the heap's own alignment.
struct alignas(__STDCPP_DEFAULT_NEW_ALIGNMENT__) RoutineFramePool::Block {
    RoutineFramePool* pool = nullptr;  // null: the heap's, freed there
    Block* prev = nullptr;
    Block* next = nullptr;
    size_t sizeClass = 0;  // 0 for a frame too large to keep
};

namespace {
// Rounds up: 200 bytes give class 4, a block of 256.
size_t SizeClassOf(size_t size) { return (size + RoutineFramePool::kGranule - 1) / RoutineFramePool::kGranule; }
}  // namespace

RoutineFramePool::~RoutineFramePool() {
    for (Block* b = inUse; b;) {
        Block* next = b->next;
        // With no pool in its header, the block is deleted by FreeFrame later instead of being
        // given to a pool that is gone.
        b->pool = nullptr;
        b->prev = b->next = nullptr;
        b = next;
    }
    for (Block*& head : kept) {
        while (head) {
            Block* next = head->next;
            head->~Block();
            ::operator delete(head);
            head = next;
        }
    }
}

void* RoutineFramePool::AllocateFrame(size_t size) {
    if (Engine* engine = Engine::Current()) return engine->Routines().FramePool().Allocate(size);
    Block* block = new (::operator new(sizeof(Block) + size)) Block{};
    return block + 1;
}

void RoutineFramePool::FreeFrame(void* frame) noexcept {
    if (!frame) return;
    Block* block = static_cast<Block*>(frame) - 1;
    if (block->pool) {
        block->pool->Give(*block);
        return;
    }
    block->~Block();
    ::operator delete(block);
}

void* RoutineFramePool::Allocate(size_t size) {
    const size_t sizeClass = SizeClassOf(size);
    Block* block = nullptr;
    if (sizeClass <= kClasses && kept[sizeClass]) {
        block = kept[sizeClass];
        kept[sizeClass] = block->next;
        --keptCount;
    } else {
        // 4096 bytes are class 64 and still pooled; 4097 give class 65, so the block gets its
        // exact size and is marked 0.
        const bool pooled = sizeClass <= kClasses;
        const size_t bytes = pooled ? sizeClass * kGranule : size;
        block = new (::operator new(sizeof(Block) + bytes)) Block{};
        block->sizeClass = pooled ? sizeClass : 0;
        ++heapAllocations;
    }
    Link(*block);
    return block + 1;
}

void RoutineFramePool::Give(Block& block) noexcept {
    Unlink(block);
    if (block.sizeClass == 0) {
        block.~Block();
        ::operator delete(&block);
        return;
    }
    block.pool = nullptr;
    block.prev = nullptr;
    // Kept blocks are chained through next alone, and sizeClass stays set for the next use.
    block.next = kept[block.sizeClass];
    kept[block.sizeClass] = &block;
    ++keptCount;
}

void RoutineFramePool::Link(Block& block) {
    block.pool = this;
    block.prev = nullptr;
    block.next = inUse;
    if (inUse) inUse->prev = &block;
    inUse = &block;
    ++inUseCount;
}

void RoutineFramePool::Unlink(Block& block) noexcept {
    if (block.prev) {
        block.prev->next = block.next;
    } else {
        inUse = block.next;
    }
    if (block.next) block.next->prev = block.prev;
    block.prev = block.next = nullptr;
    --inUseCount;
}

}  // namespace legion

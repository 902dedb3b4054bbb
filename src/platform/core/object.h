#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "platform/core/object_heap.h"

namespace legion {

// A generation-checked handle: the slot index and the generation the slot had when the
// target was registered. Reading it after the target is gone gives null, never a dangling pointer.
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 is never issued, so a default handle is always null

    bool operator==(const Handle&) const = default;
};

// Base of everything a Ref<T> can point at: scene objects, transforms and components.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Scene objects, transforms and components live in the object heap (see there).
    static void* operator new(size_t bytes) { return ObjectHeap::Allocate(bytes); }
    static void* operator new(size_t bytes, std::align_val_t alignment) {
        return ObjectHeap::Allocate(bytes, static_cast<size_t>(alignment));
    }
    static void operator delete(void* block) noexcept { ObjectHeap::Release(block); }
    static void operator delete(void* block, std::align_val_t) noexcept { ObjectHeap::Release(block); }

    Handle GetHandle() const { return handle; }
    // True from the destruction request until the object is actually removed.
    bool IsDestroyRequested() const { return destroyRequested; }

    // The live object behind a handle, or null once it is destroyed. Inline: every Ref read
    // comes through here, thousands of times a step.
    static Object* Resolve(Handle h) {
        if (h.index >= slotCount) return nullptr;
        const uint64_t bits = slots[h.index].bits;
        return (bits >> kGenerationShift) == h.generation ? reinterpret_cast<Object*>(bits & kAddressMask) : nullptr;
    }

    // Asks for the handle table's entry of h ahead of a Resolve of it (a sweep over many).
    static void PrefetchEntry(Handle h) {
        if (h.index < slotCount) __builtin_prefetch(&slots[h.index]);
    }

    // One entry of the handle table, eight bytes: the target's address in the low 48 bits (all
    // that a user-space address uses) and the slot's generation above them. A battle's table is
    // half the cache lines it was with a pointer and a 32-bit generation side by side. A slot
    // serves kLastGeneration - 1 generations and is then left unused, so that a generation never
    // comes round again.
    static constexpr int kGenerationShift = 48;
    static constexpr uint64_t kAddressMask = (uint64_t{1} << kGenerationShift) - 1;
    static constexpr uint32_t kLastGeneration = 0xFFFF;
    struct HandleSlot {
        uint64_t bits = uint64_t{1} << kGenerationShift;  // no target, generation 1

        uint32_t Generation() const { return static_cast<uint32_t>(bits >> kGenerationShift); }
    };
    static_assert(sizeof(void*) <= 8 && sizeof(HandleSlot) == 8);

private:
    friend class Engine;
    bool destroyRequested = false;
    Handle handle;

    // The handle table's slots where it keeps them now; only object.cpp changes these.
    static inline const HandleSlot* slots = nullptr;
    static inline uint32_t slotCount = 0;
};

}  // namespace legion

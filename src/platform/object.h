#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "platform/object_heap.h"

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
        const HandleSlot& slot = slots[h.index];
        return slot.generation == h.generation ? slot.target : nullptr;
    }

    // Asks for the handle table's entry of h ahead of a Resolve of it (a sweep over many).
    static void PrefetchEntry(Handle h) {
        if (h.index < slotCount) __builtin_prefetch(&slots[h.index]);
    }

    // One entry of the handle table.
    struct HandleSlot {
        Object* target = nullptr;
        uint32_t generation = 1;
    };

private:
    friend class Engine;
    bool destroyRequested = false;
    Handle handle;

    // The handle table's slots where it keeps them now; only object.cpp changes these.
    static inline const HandleSlot* slots = nullptr;
    static inline uint32_t slotCount = 0;
};

}  // namespace legion

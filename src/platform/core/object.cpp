#include "platform/core/object.h"

#include <cstdio>
#include <cstdlib>

namespace legion {

namespace {

// The one handle table of the process. Slots are reused with a new generation, so old handles
// to a reused slot read as null; a slot whose generations are used up is not reused at all.
struct HandleTable {
    std::vector<Object::HandleSlot> slots;
    std::vector<uint32_t> freeSlots;

    Handle Acquire(Object* target) {
        uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<uint32_t>(slots.size());
            slots.push_back({});
        }
        const auto address = reinterpret_cast<uintptr_t>(target);
        if (address > Object::kAddressMask) {
            std::fprintf(stderr, "handle table: object at %p lies beyond the addresses a handle can hold\n",
                         static_cast<void*>(target));
            std::abort();
        }
        Object::HandleSlot& slot = slots[index];
        const uint32_t generation = slot.Generation();
        slot.bits = (uint64_t{generation} << Object::kGenerationShift) | address;
        return {index, generation};
    }

    void Release(Handle h) {
        Object::HandleSlot& slot = slots[h.index];
        const uint32_t next = slot.Generation() + 1;
        slot.bits = uint64_t{next} << Object::kGenerationShift;  // no target
        if (next < Object::kLastGeneration) freeSlots.push_back(h.index);
    }
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}

}  // namespace

Object::Object() {
    HandleTable& table = Table();
    handle = table.Acquire(this);
    // Growing the table may have moved its slots.
    slots = table.slots.data();
    slotCount = static_cast<uint32_t>(table.slots.size());
}

Object::~Object() { Table().Release(handle); }

}  // namespace legion

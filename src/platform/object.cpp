#include "platform/object.h"

namespace legion {

namespace {

// The one handle table of the process. Slots are reused with a new generation, so old handles
// to a reused slot read as null.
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
        slots[index].target = target;
        return {index, slots[index].generation};
    }

    void Release(Handle h) {
        Object::HandleSlot& slot = slots[h.index];
        slot.target = nullptr;
        ++slot.generation;
        if (slot.generation == 0) slot.generation = 1;
        freeSlots.push_back(h.index);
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

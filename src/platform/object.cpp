#include "platform/object.h"

namespace legion {

namespace {

struct Slot {
    Object* target = nullptr;
    uint32_t generation = 1;
};

// The one handle table of the process. Slots are reused with a new generation, so old handles
// to a reused slot read as null.
struct HandleTable {
    std::vector<Slot> slots;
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
        Slot& slot = slots[h.index];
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

Object::Object() : handle(Table().Acquire(this)) {}

Object::~Object() { Table().Release(handle); }

Object* Object::Resolve(Handle h) {
    const HandleTable& table = Table();
    if (h.index >= table.slots.size()) return nullptr;
    const Slot& slot = table.slots[h.index];
    return slot.generation == h.generation ? slot.target : nullptr;
}

}  // namespace legion

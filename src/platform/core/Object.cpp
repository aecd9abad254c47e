/*
 * Backs ids with a vector of slots and a stack of freed slot indexes. Register takes the last
 * freed slot or appends one, Unregister empties it, and Resolve compares generations before it
 * returns a pointer.
 */
#include "platform/core/Object.h"

namespace engine {

// Runs after the derived destructors, so the id still resolves during them unless it was
// unregistered earlier.
Object::~Object() {
    ObjectTable::Unregister(*this);
}

std::vector<ObjectTable::Slot>& ObjectTable::Slots() {
    static std::vector<Slot> slots(1);  // slot 0 is never used, so index 0 also reads as none
    return slots;
}

std::vector<uint32_t>& ObjectTable::FreeList() {
    static std::vector<uint32_t> free;
    return free;
}

ObjectId ObjectTable::Register(Object& object) {
    if (!object.id_.IsNone()) {
        return object.id_;
    }
    auto& slots = Slots();
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].object = &object;
    object.id_ = {index, slots[index].generation};
    return object.id_;
}

void ObjectTable::Unregister(Object& object) {
    if (object.id_.IsNone()) {
        return;
    }
    auto& slot = Slots()[object.id_.index];
    if (slot.object == &object) {
        slot.object = nullptr;
        // With slot 3 at generation 1, id {3, 1} dies here and the next object in that slot gets
        // {3, 2}.
        ++slot.generation;
        if (slot.generation == 0) {
            slot.generation = 1;  // never hand out the "none" generation
        }
        FreeList().push_back(object.id_.index);
    }
    object.id_ = {};
}

Object* ObjectTable::Resolve(ObjectId id) {
    if (id.IsNone()) {
        return nullptr;
    }
    auto& slots = Slots();
    if (id.index >= slots.size()) {
        return nullptr;
    }
    const Slot& slot = slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

size_t ObjectTable::LiveCount() {
    // Five slots with one free give 5 - 1 - 1 = 3 live objects.
    return Slots().size() - 1 - FreeList().size();
}

}  // namespace engine

#pragma once
// Every scene object, component and asset is an Object with an id from the one
// object table. An id is (slot index, generation): when an object is destroyed
// its slot's generation moves on, so every old id, and every Ref holding it,
// resolves to none from then on, even if the slot is reused.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// A small, copyable name of an object. Generation 0 means none.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool IsNone() const { return generation == 0; }
    bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    /// This object's id; none until the object table has registered it.
    ObjectId id() const { return id_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

private:
    friend class ObjectTable;
    ObjectId id_{};
    std::string name_;
};

/// The process-wide table that hands out ids and resolves them. Main thread only.
class ObjectTable {
public:
    /// Gives `object` a fresh id. An object is registered once.
    static ObjectId Register(Object& object);
    /// Retires the object's id; every reference to it tests as none afterwards.
    static void Unregister(Object& object);
    /// The live object with this id, or nullptr.
    static Object* Resolve(ObjectId id);
    /// Number of live registered objects (for leak checks in tests).
    static size_t LiveCount();

private:
    struct Slot {
        uint32_t generation = 1;
        Object* object = nullptr;
    };
    static std::vector<Slot>& Slots();
    static std::vector<uint32_t>& FreeList();
};

}  // namespace engine

#pragma once
// A list in the order items were added, where removing an item leaves a hole instead of moving the rest.
// Index walks over it stay valid while callbacks add and remove items, a removal costs the same whatever
// the list's length, and the holes are squeezed out later, when nothing walks the list.

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

/// The slot number of an item that is in no list.
inline constexpr size_t kNoSlot = static_cast<size_t>(-1);

/// `Item` is a pointer or a std::unique_ptr (then removing an item frees it).
template <class Item>
class OrderedSlots {
public:
    /// Appends `item`; returns its slot.
    size_t Add(Item item) {
        items_.push_back(std::move(item));
        return items_.size() - 1;
    }
    /// Empties slot `slot`; the later slots keep their numbers until Compact.
    void Remove(size_t slot) {
        items_[slot] = nullptr;
        ++holes_;
    }
    /// Slots, holes included.
    size_t size() const { return items_.size(); }
    /// The item in `slot`, or null for a hole.
    const Item& operator[](size_t slot) const { return items_[slot]; }

    /// Squeezes the holes out once they make up half the slots, so that its cost, spread over the
    /// removals, stays constant per removal. `moved(item, slot)` tells each item its new slot. Only when
    /// nothing walks the list.
    template <class Moved>
    void Compact(Moved&& moved) {
        if (holes_ == 0 || holes_ * 2 < items_.size()) {
            return;
        }
        size_t kept = 0;
        for (size_t i = 0; i < items_.size(); ++i) {
            if (items_[i]) {
                if (kept != i) {
                    items_[kept] = std::move(items_[i]);
                }
                moved(items_[kept], kept);
                ++kept;
            }
        }
        items_.resize(kept);
        holes_ = 0;
    }

    /// Empties the list (freeing owned items in reverse order of addition).
    void Clear() {
        while (!items_.empty()) {
            items_.pop_back();
        }
        holes_ = 0;
    }

private:
    std::vector<Item> items_;
    size_t holes_ = 0;
};

}  // namespace engine

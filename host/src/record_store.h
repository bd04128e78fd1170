// A vessel's records of one kind (thrusters, tanks) in blocks of contiguous storage: the records of a
// vessel lie together, and a record never moves, because its address is the handle a module holds.
// A removed record's place is not used again, so a handle kept after removal never resolves to a
// record made later. Reads like a list of pointers in creation order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace vhost {

template <class T>
class RecordStore {
public:
    RecordStore() = default;
    RecordStore(const RecordStore &) = delete;
    RecordStore &operator=(const RecordStore &) = delete;
    ~RecordStore() {
        for (T *p : order_) p->~T();
    }

    // A new record at the end of the order.
    T *Add() {
        if (blocks_.empty() || blocks_.back().used == blocks_.back().capacity) {
            const size_t capacity = blocks_.empty() ? kFirstBlock : 2 * blocks_.back().capacity;
            blocks_.push_back(Block{std::make_unique<Slot[]>(capacity), capacity, 0});
        }
        Block &b = blocks_.back();
        T *p = new (&b.slots[b.used++]) T();
        if (blocks_.size() == 1) {
            first_ = b.slots.get();
            firstUsed_ = b.used;
        }
        order_.push_back(p);
        return p;
    }

    // Removes a record of this store.
    void Remove(T *p) {
        for (auto it = order_.begin(); it != order_.end(); ++it)
            if (*it == p) {
                order_.erase(it);
                p->~T();
                ++removed_;
                return;
            }
    }

    // The record a handle stands for, or null when the handle names no live record of this store.
    // The first block is looked at without reading the list of blocks.
    T *Find(const void *h) const {
        const auto q = reinterpret_cast<std::uintptr_t>(h);
        if (T *p = InBlock(first_, firstUsed_, q)) return Live(p) ? p : nullptr;
        for (size_t i = 1; i < blocks_.size(); ++i)
            if (T *p = InBlock(blocks_[i].slots.get(), blocks_[i].used, q)) return Live(p) ? p : nullptr;
        return nullptr;
    }

    int IndexOf(const T *p) const {
        for (size_t i = 0; i < order_.size(); ++i)
            if (order_[i] == p) return static_cast<int>(i);
        return -1;
    }

    size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    T *operator[](size_t i) const { return order_[i]; }
    T *front() const { return order_.front(); }
    typename std::vector<T *>::const_iterator begin() const { return order_.begin(); }
    typename std::vector<T *>::const_iterator end() const { return order_.end(); }

private:
    static constexpr size_t kFirstBlock = 8;
    struct Slot {
        alignas(T) unsigned char bytes[sizeof(T)];
    };
    struct Block {
        std::unique_ptr<Slot[]> slots;
        size_t capacity;
        size_t used;
    };

    // The slot of `slots` (of which `used` hold records) that the address q is the start of, or null.
    static T *InBlock(Slot *slots, size_t used, std::uintptr_t q) {
        const auto first = reinterpret_cast<std::uintptr_t>(slots);
        if (q < first || q >= first + used * sizeof(Slot) || (q - first) % sizeof(Slot) != 0) return nullptr;
        return std::launder(reinterpret_cast<T *>(&slots[(q - first) / sizeof(Slot)]));
    }

    // Removed records are rare: a live one is in the order.
    bool Live(const T *p) const { return removed_ == 0 || IndexOf(p) >= 0; }

    // What Find reads first, together: the first block's slots and how many hold records (as in
    // blocks_[0]), and the count of removed records.
    Slot *first_ = nullptr;
    size_t firstUsed_ = 0;
    size_t removed_ = 0;
    std::vector<Block> blocks_;
    std::vector<T *> order_;
};

}  // namespace vhost

// An index of vessels by a 64-bit key (handle value, or a hash of the name): open addressing in one
// array with Robin Hood ordering, so a look-up reads a slot or two of one array instead of a bucket and
// list nodes spread over the heap, and the cost of a look-up, an insert or an erase stays the same
// with ten or ten thousand vessels. At most half the slots are in use.
//
// An entry's home slot is its key's low bits. Handle values count up, so the entries of vessels made
// one after another sit side by side and a pass over the vessels in creation order reads the array in
// order; a name's key must be mixed well (NameHash). Entries lie in order of their home along each
// run, so a look-up of a key that is absent ends at the first entry closer to its home than the key
// would be, not at the end of the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vhost {

struct Vessel;

class VesselIndex {
public:
    // The vessel whose entry has this key and for which same(vessel) holds, or null.
    template <class Same>
    Vessel *Find(uint64_t key, Same same) const {
        if (slots_.empty()) return nullptr;
        size_t i = key & mask_;
        for (size_t d = 0;; ++d, i = (i + 1) & mask_) {
            const Slot &s = slots_[i];
            if (!s.vessel || Distance(s, i) < d) return nullptr;
            if (s.key == key && same(*s.vessel)) return s.vessel;
        }
    }

    // Adds an entry; the caller has made sure no entry has the same key and vessel.
    void Insert(uint64_t key, Vessel *v) {
        if (2 * (size_ + 1) > slots_.size()) Grow();
        Place(Slot{key, v});
        ++size_;
    }

    // Removes the entry of v under this key, if there is one.
    void Erase(uint64_t key, const Vessel *v) {
        if (slots_.empty()) return;
        size_t i = key & mask_;
        for (size_t d = 0; slots_[i].vessel != v || slots_[i].key != key; ++d, i = (i + 1) & mask_)
            if (!slots_[i].vessel || Distance(slots_[i], i) < d) return;
        // The entries behind it that sit away from their home move one slot back.
        for (size_t j = (i + 1) & mask_; slots_[j].vessel && Distance(slots_[j], j) > 0;
             j = (j + 1) & mask_) {
            slots_[i] = slots_[j];
            i = j;
        }
        slots_[i] = Slot{};
        --size_;
    }

    // Asks for the line of the key's home slot ahead of an Erase or a Find.
    void Prefetch(uint64_t key) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[key & mask_]);
    }

    size_t size() const { return size_; }

private:
    struct Slot {
        uint64_t key = 0;
        Vessel *vessel = nullptr;  // null: free
    };

    // How far the entry in slot i sits from its home.
    size_t Distance(const Slot &s, size_t i) const { return (i - s.key) & mask_; }

    void Place(Slot e) {
        size_t i = e.key & mask_;
        for (size_t d = 0;; ++d, i = (i + 1) & mask_) {
            Slot &s = slots_[i];
            if (!s.vessel) {
                s = e;
                return;
            }
            // The entry nearer its home gives its slot to the one farther from its own.
            if (const size_t sd = Distance(s, i); sd < d) {
                std::swap(s, e);
                d = sd;
            }
        }
    }

    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        const size_t capacity = old.empty() ? 16 : 2 * old.size();
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        for (const Slot &s : old)
            if (s.vessel) Place(s);
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t size_ = 0;
};

}  // namespace vhost

// The vessel index: entries found, added and removed under keys that share their home slots, wrap
// round the end of the array and run into each other, checked against an ordered map after every step.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "vessel_index.h"
#include "world.h"

namespace {

using vhost::Vessel;
using vhost::VesselIndex;

// Every key of the universe resolves in the index exactly as in the map.
void ExpectSame(const VesselIndex &index, const std::map<uint64_t, Vessel *> &model,
                const std::vector<uint64_t> &universe, int step) {
    ASSERT_EQ(index.size(), model.size()) << "step " << step;
    for (uint64_t key : universe) {
        const auto it = model.find(key);
        Vessel *expected = it == model.end() ? nullptr : it->second;
        ASSERT_EQ(index.Find(key, [](const Vessel &) { return true; }), expected)
            << "key " << key << " step " << step;
    }
}

TEST(HostIndex, CollidingKeysAreFoundAddedAndRemovedLikeInAMap) {
    // Keys alike in their low bits (one home slot at every size up to 64), keys homed at the last
    // slots (runs wrap to the front), and a few counting up like handle values.
    std::vector<uint64_t> universe;
    for (uint64_t base : {0u, 13u, 15u, 31u, 63u})
        for (uint64_t j = 0; j < 6; ++j) universe.push_back(base + 64 * j);
    for (uint64_t k = 100; k < 124; ++k) universe.push_back(k);
    std::vector<Vessel> vessels(universe.size());

    VesselIndex index;
    std::map<uint64_t, Vessel *> model;
    std::mt19937 rng(7);
    for (int step = 0; step < 3000; ++step) {
        const size_t i = rng() % universe.size();
        const uint64_t key = universe[i];
        // Mostly adding while the index is small, mostly removing once it is large: it fills and
        // empties again several times.
        const bool add = (step / 400) % 2 == 0 ? rng() % 4 != 0 : rng() % 4 == 0;
        if (add && !model.count(key)) {
            index.Insert(key, &vessels[i]);
            model[key] = &vessels[i];
        } else if (!add) {
            // Removing an entry that is not there (or another vessel's) changes nothing.
            index.Erase(key, &vessels[(i + 1) % vessels.size()]);
            index.Erase(key, &vessels[i]);
            model.erase(key);
        }
        ExpectSame(index, model, universe, step);
    }
}

TEST(HostIndex, EntriesUnderOneKeyAreToldApartByTheCaller) {
    // Two names may share a key; the caller's test tells them apart, and removing one keeps the other.
    std::vector<Vessel> v(3);
    v[0].name = "first";
    v[1].name = "second";
    v[2].name = "third";
    VesselIndex index;
    for (auto &x : v) index.Insert(5, &x);
    const auto named = [&index](const char *name) {
        return index.Find(5, [name](const Vessel &x) { return x.name == name; });
    };
    EXPECT_EQ(named("second"), &v[1]);
    index.Erase(5, &v[0]);
    EXPECT_EQ(named("first"), nullptr);
    EXPECT_EQ(named("second"), &v[1]);
    EXPECT_EQ(named("third"), &v[2]);
    EXPECT_EQ(index.size(), 2u);
}

}  // namespace

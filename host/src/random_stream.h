// The world's random numbers (oapiRand), from a fixed seed so that a run repeats exactly. Kept out of
// world.h, which every source of the host reads: only the world's making and oapiRand read <random>.
#pragma once

#include <random>

namespace vhost {

struct RandomStream {
    std::mt19937_64 engine{20260101};
};

}  // namespace vhost

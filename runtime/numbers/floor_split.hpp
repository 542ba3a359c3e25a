#pragma once
// A real taken apart into its floor and what lies above it, the way the
// range reductions of EXP and the circular functions do it: n as
// real_floor_long gives it, then f = real_add(-n as a real, t).
#include <cstdint>

#include "runtime/numbers/real.hpp"

namespace runtime::numbers {

struct FloorSplit {
    std::int32_t floor = 0;
    Real fraction{};
};

// The same bits as the two steps; in integers where the addition is known
// to be exact, which is all but a few arguments.
FloorSplit split_at_floor(Real t);

}  // namespace runtime::numbers

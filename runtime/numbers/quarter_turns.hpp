#pragma once
// The range reduction shared by sine, cosine and tangent: the angle as a
// quadrant and a remainder w in [-0.5, 0.5) quarter turns (w * pi/2 radians).
#include <optional>

#include "runtime/numbers/real.hpp"

namespace runtime::numbers {

struct QuarterTurns {
    Real w{};
    unsigned quadrant = 0;  // 0..3
};

// Reduces |x|; no value for |x| >= 65536, infinities and NaNs.
std::optional<QuarterTurns> reduce_to_quarter_turns(Real x);

}  // namespace runtime::numbers

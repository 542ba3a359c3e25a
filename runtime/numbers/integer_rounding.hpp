#pragma once
// The rounding shared by the conversions of a real to a 16-bit integer and to
// a 32-bit long: to nearest, ties to even, on the magnitude.
#include <cstdint>

#include "runtime/numbers/real.hpp"

namespace runtime::numbers {

struct RoundedMagnitude {
    std::uint64_t magnitude = 0;  // the rounded integer part, possibly one bit wider than allowed
    bool too_many_bits = false;   // more integer bits than the target has: overflow before rounding
};

// Rounds |value| to an integer of at most integer_bits bits (16 or 32).
RoundedMagnitude round_magnitude(Real value, int integer_bits);

}  // namespace runtime::numbers

/*
 * Raises a real to an integer power by repeated squaring, handling a negative n as one reciprocal
 * at the end; the status is that of the last step alone.
 */
#include <bit>

#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_functions.hpp"

namespace runtime::numbers {

RealResult real_int_power(Real x, std::int16_t n) {
    if (x.is_inf_or_nan()) {
        if (x.is_nan() || n == 0) return {real_constants::nan, Status::invalid};
        if (n < 0) return {real_constants::zero, Status::underflow};
        const bool negative = x.negative() && (n & 1) != 0;
        return {with_sign(real_constants::plus_infinity, negative), Status::overflow};
    }
    if (n == 0) return {real_constants::one, Status::normal};

    // Left to right over the bits of |n| below its highest set bit.
    const std::uint32_t magnitude = n < 0 ? std::uint32_t(-std::int32_t(n)) : std::uint32_t(n);
    RealResult r{x, Status::normal};
    // The start value x covers the highest set bit. For n = 5 (101b) the loop begins at bit 1:
    // square to x^2, square to x^4, then multiply to x^5.
    for (int bit = 30 - std::countl_zero(magnitude); bit >= 0; --bit) {
        r = real_mul(r.value, r.value);
        if (((magnitude >> bit) & 1) != 0) r = real_mul(x, r.value);
    }
    // A power that overflowed to an infinity becomes zero with underflow here.
    if (n < 0) r = real_div_swapped(real_constants::one, r.value);
    return r;
}

}  // namespace runtime::numbers

/*
 * Takes the floor of a real by shifting its significand down to an integer, then correcting
 * negative values that lost a fraction; infinities and NaNs saturate by their sign like other
 * large values.
 */
#include "runtime/numbers/real_convert.hpp"

#include <limits>

namespace runtime::numbers {

std::int32_t real_floor_long(Real value) {
    if (value.is_zero()) return 0;
    const bool negative = value.negative();
    const int exponent = value.unbiased_exponent();
    if (exponent < 0) return negative ? -1 : 0;
    if (exponent >= 31) {
        // only -2^31 itself fits; everything else beyond the range saturates
        return negative ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
    }
    const int fraction_count = 52 - exponent;
    const std::uint64_t significand = value.significand();
    const std::int64_t truncated = std::int64_t(significand >> fraction_count);
    if (!negative) return std::int32_t(truncated);
    // The shift truncates towards zero, so -2.5 gives truncated 2 and needs one more step down to
    // -3.
    const bool had_fraction = (significand & ((std::uint64_t{1} << fraction_count) - 1)) != 0;
    return std::int32_t(-truncated - (had_fraction ? 1 : 0));
}

}  // namespace runtime::numbers

#include "runtime/numbers/integer_rounding.hpp"

namespace runtime::numbers {

RoundedMagnitude round_magnitude(Real value, int integer_bits) {
    if (value.is_zero()) return {};
    const int integer_count = value.unbiased_exponent() + 1;
    if (integer_count > integer_bits) return {0, true};
    if (integer_count < 0) return {};  // below one half

    // Integer part I and a 16-bit fraction word F below it; every lower bit
    // is folded into F as a sticky bit, and so is the lowest bit of I, so
    // that adding 7FFFh carries on an exact half only when I is odd.
    const std::uint64_t significand = value.significand();
    const int fraction_count = 53 - integer_count;  // at least 21
    const std::uint64_t integer = significand >> fraction_count;
    const std::uint64_t below = significand & ((std::uint64_t{1} << fraction_count) - 1);
    const int sticky_count = fraction_count - 16;
    std::uint64_t fraction_word = below >> sticky_count;
    if ((below & ((std::uint64_t{1} << sticky_count) - 1)) != 0) fraction_word |= 1;
    fraction_word |= integer & 1;
    const std::uint64_t carry = (fraction_word + 0x7FFF) >> 16;
    return {integer + carry, false};
}

}  // namespace runtime::numbers

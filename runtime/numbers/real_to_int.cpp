#include "runtime/numbers/integer_rounding.hpp"
#include "runtime/numbers/real_convert.hpp"

namespace runtime::numbers {

namespace {

// Rounds to a signed integer of integer_bits bits: the rounded magnitude must
// stay below 2^(bits-1), except 2^(bits-1) itself for a negative value.
LongConversion round_to_signed(Real value, int integer_bits) {
    const RoundedMagnitude rounded = round_magnitude(value, integer_bits);
    const std::uint64_t limit = std::uint64_t{1} << (integer_bits - 1);
    const bool negative = value.negative();
    if (rounded.too_many_bits || rounded.magnitude > limit || (rounded.magnitude == limit && !negative)) {
        return {0, true};
    }
    const std::int64_t magnitude = std::int64_t(rounded.magnitude);
    return {std::int32_t(negative ? -magnitude : magnitude), false};
}

}  // namespace

IntConversion real_to_int(Real value) {
    const LongConversion result = round_to_signed(value, 16);
    return {std::int16_t(result.value), result.overflow};
}

LongConversion real_to_long(Real value) { return round_to_signed(value, 32); }

}  // namespace runtime::numbers

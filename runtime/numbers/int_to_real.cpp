#include <bit>

#include "runtime/numbers/real_convert.hpp"

namespace runtime::numbers {

Real magnitude_to_real(std::uint64_t magnitude) {
    if (magnitude == 0) return real_constants::zero;
    const int top_bit = 63 - std::countl_zero(magnitude);
    return real_from_fields(false, unsigned(top_bit + 1023), magnitude << (52 - top_bit));
}

namespace {

// The exact real of a magnitude below 2^32 with a sign.
Real exact_real(bool negative, std::uint32_t magnitude) { return with_sign(magnitude_to_real(magnitude), negative); }

}  // namespace

Real int_to_real(std::int16_t value) {
    return exact_real(value < 0, value < 0 ? std::uint32_t(-std::int32_t(value)) : std::uint32_t(value));
}

Real long_to_real(std::int32_t value) {
    // The magnitude of -2^31 only fits unsigned: negate there.
    return exact_real(value < 0, value < 0 ? 0u - std::uint32_t(value) : std::uint32_t(value));
}

}  // namespace runtime::numbers

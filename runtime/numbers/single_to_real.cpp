#include "runtime/numbers/real_convert.hpp"

namespace runtime::numbers {

Real single_to_real(Single value) {
    const bool negative = (value.bits >> 31) != 0;
    const unsigned exponent = (value.bits >> 23) & 0xFF;
    const std::uint64_t fraction = std::uint64_t(value.bits & 0x7F'FFFF) << 29;
    if (exponent == 0) return real_from_fields(negative, 0, fraction);  // counts as zero
    if (exponent == 0xFF) {
        // The top 8 single fraction bits are also spread over the low four
        // bytes, so that a NaN keeps a nonzero fraction.
        const std::uint64_t top8 = (value.bits >> 15) & 0xFF;
        return real_from_fields(negative, 0x7FF, fraction | top8 | (top8 << 8) | (top8 << 16) | (top8 << 24));
    }
    return real_from_fields(negative, exponent - 127 + 1023, fraction);
}

}  // namespace runtime::numbers

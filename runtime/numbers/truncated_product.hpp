#pragma once
// Steps shared by multiplication and division: the product of a 61-bit
// working significand M (hidden bit 60) and a 64-bit factor S formed from the
// ten upper 16 x 16-bit partial products only, normalised by one bit.
// Inline, because both operations are dominated by it.
#include <cstdint>

namespace runtime::numbers::detail {

struct TruncatedProduct {
    std::uint64_t working = 0;  // hidden bit 60, guard bits 7..0
    int exponent_adjust = 0;    // -1 when the product of the significands was below 2
};

inline TruncatedProduct truncated_product(std::uint64_t m, std::uint64_t s) {
    // P = sum of Mi*Sj*2^(16(i+j-3)) over i+j >= 3, and A = P / 2^16.  In
    // 32-bit halves (Mh = M3:M2, Ml = M1:M0, and so for S) the pairs kept are
    // all of Mh*Sh, the middle products Mh*Sl and Ml*Sh less their lowest
    // terms M2*S0 and M0*S2, and nothing of Ml*Sl.  The kept terms are summed
    // exactly (Ml*Sh < 2^64 - 2^33 leaves room for 32 more bits); only then
    // does A drop P's low 16 bits.
    const std::uint64_t mh = m >> 32, ml = m & 0xFFFF'FFFF;
    const std::uint64_t sh = s >> 32, sl = s & 0xFFFF'FFFF;
    const std::uint64_t high_middle = mh * sl - (mh & 0xFFFF) * (sl & 0xFFFF);
    const std::uint64_t low_middle = ml * sh - (ml & 0xFFFF) * (sh & 0xFFFF);
    const std::uint64_t upper =
        (mh * sh + (high_middle >> 32)) + ((low_middle + (high_middle & 0xFFFF'FFFF)) >> 32);  // P's bit 76 is bit 60

    if (((upper >> 60) & 1) == 0) {
        // Only bits 16 and up of P move: bit 15 does not come into bit 16.
        return {upper << 1, -1};
    }
    return {upper, 0};
}

}  // namespace runtime::numbers::detail

#include "runtime/numbers/truncated_product.hpp"

#include "runtime/numbers/wide_int.hpp"

namespace runtime::numbers {

TruncatedProduct truncated_product(std::uint64_t m, std::uint64_t s) {
    // P = sum of Mi*Sj*2^(16(i+j-3)) over i+j >= 3.  It equals the exact
    // product less the six lower partial products, divided by 2^48; the
    // omitted terms' carries are lost with them.
    auto word = [](std::uint64_t v, int i) { return (v >> (16 * i)) & 0xFFFF; };
    const std::uint64_t m0 = word(m, 0), m1 = word(m, 1), m2 = word(m, 2);
    const std::uint64_t s0 = word(s, 0), s1 = word(s, 1), s2 = word(s, 2);
    const uint128 omitted = uint128(m0 * s0) + (uint128(m1 * s0 + m0 * s1) << 16) +
                            (uint128(m2 * s0 + m1 * s1 + m0 * s2) << 32);
    const uint128 p = (uint128(m) * s - omitted) >> 48;

    const std::uint64_t upper = std::uint64_t(p >> 16);
    if (((p >> 76) & 1) == 0) {
        // Only bits 16 and up move: bit 15 does not come into bit 16.
        return {upper << 1, -1};
    }
    return {upper, 0};
}

}  // namespace runtime::numbers

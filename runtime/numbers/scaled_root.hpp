#pragma once
// The square root of a significand to 62 fraction bits, in integers and
// without a division: an inverse root from a table, interpolated, then one
// series step.  The square root uses it to tell where the true root lies
// between the values its Newton steps can end on.
#include <array>
#include <cstdint>

namespace runtime::numbers::detail {

__extension__ typedef unsigned __int128 uint128;
__extension__ typedef __int128 int128;

constexpr std::uint64_t integer_sqrt(std::uint64_t n) {
    std::uint64_t root = 0;
    for (std::uint64_t bit = std::uint64_t{1} << 62; bit != 0; bit >>= 2) {
        if (n >= root + bit) {
            n -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
    }
    return root;
}

// floor(2^31 / sqrt(a)) at a = i / 128 for i = 128..512: 384 steps over [1, 4].
inline constexpr std::array<std::uint32_t, 385> inverse_roots = [] {
    std::array<std::uint32_t, 385> roots{};
    for (std::uint64_t i = 128; i <= 512; ++i) {
        roots[i - 128] = std::uint32_t(integer_sqrt(std::uint64_t((uint128{1} << 69) / i)));
    }
    return roots;
}();

// sqrt(m / 2^52) * 2^62 for m in [2^52, 2^54), less than 4 from the exact
// value (the root itself, not its floor).
inline std::uint64_t scaled_root(std::uint64_t m) {
    // r0 = 1/sqrt(a) on the chord between the two entries around a, in 2^-31
    // units; 1/sqrt is convex, so the chord lies above it, by at most
    // (3/32) h^2 a^-2 = 2^-17.4 relative for steps of h = 1/128.
    const std::uint64_t step = (m >> 45) - 128;
    const std::uint64_t left = inverse_roots[step];
    const std::uint64_t right = inverse_roots[step + 1];
    const std::uint64_t offset = (m >> 29) & 0xFFFF;  // where a lies in its step, in 2^-16
    const std::uint64_t r0 = left - (((left - right) * offset) >> 16);

    // d = 1 - a r0^2, exact in 2^-114 units and kept to 2^-64; |d| < 2^-16.4
    const int128 d_exact = (int128{1} << 114) - int128(uint128(m) * (r0 * r0));
    const std::int64_t d = std::int64_t(d_exact >> 50);
    const std::uint64_t g0 = std::uint64_t((uint128(m) * r0) >> 21);  // a r0 in 2^-62 units

    // sqrt(a) = g0 (1 - d)^(-1/2) = g0 + g0 d (1/2 + 3d/8 + 5d^2/16 + ...); the
    // terms left out stay below 2^-66 and the truncations below 3 units
    const std::int64_t inner = (std::int64_t{3} << 61) + ((5 * d) >> 4);               // 3/8 + 5d/16
    const std::uint64_t half_and_more = (std::uint64_t{1} << 63) + std::uint64_t(std::int64_t((int128(d) * inner) >> 64));
    const std::int64_t g0_d = std::int64_t((int128(g0) * d) >> 64);
    return g0 + std::uint64_t(std::int64_t((int128(g0_d) * int128(half_and_more)) >> 64));
}

}  // namespace runtime::numbers::detail

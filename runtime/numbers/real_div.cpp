#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/truncated_product.hpp"
#include "runtime/numbers/wide_int.hpp"

namespace runtime::numbers {

namespace {

// About 2^127 / s for a 64-bit s with its top bit set, by a seed from one
// 32-by-16-bit division and two Newton steps in unsigned integers.
std::uint64_t reciprocal(std::uint64_t s) {
    const std::uint32_t s3 = std::uint32_t(s >> 48);
    const std::uint32_t s2 = std::uint32_t(s >> 32) & 0xFFFF;

    std::uint32_t r0 = 2 * ((std::uint32_t{1} << 30) / s3);
    if (r0 == 0x10000) r0 = 0xFFFF;

    const std::uint32_t s2r0 = s2 * r0;
    const std::uint32_t t = s3 * r0 + (s2r0 >> 16) + ((s2r0 >> 15) & 1);
    const std::uint32_t n = 0u - t;
    const std::uint32_t r1 = std::uint32_t((std::uint64_t(r0) * n) >> 15);

    constexpr uint128 mask96 = (uint128(1) << 96) - 1;
    const uint128 product = uint128(s) * r1;
    const uint128 error = (uint128(0) - product) & mask96;
    const uint128 refined = (error & 0xFFFF'FFFF) + (error >> 32) * r1;
    return std::uint64_t(refined >> 31);
}

}  // namespace

RealResult real_div(Real x, Real y) {
    const bool negative = x.negative() != y.negative();
    if (x.is_inf_or_nan()) {
        if (x.is_nan() || y.is_inf_or_nan()) return {real_constants::nan, Status::invalid};
        // a finite number divided by an infinity counts as an underflow
        return {real_constants::zero, y.is_zero() ? Status::normal : Status::underflow};
    }
    if (x.is_zero()) {
        if (y.is_nan()) return {real_constants::nan, Status::invalid};
        return {with_sign(real_constants::plus_infinity, negative), Status::division_by_zero};
    }
    if (y.is_inf_or_nan()) {
        if (y.is_nan()) return {real_constants::nan, Status::invalid};
        return {with_sign(real_constants::plus_infinity, negative), Status::overflow};
    }
    if (y.is_zero()) return {real_constants::zero, Status::normal};

    const int exponent = y.unbiased_exponent() - x.unbiased_exponent();
    const std::uint64_t s = x.significand() << 11;
    const std::uint64_t m = y.significand() << 8;
    const TruncatedProduct product = truncated_product(m, reciprocal(s));
    return round_and_pack(negative, exponent + product.exponent_adjust, product.working);
}

RealResult real_div_swapped(Real x, Real y) { return real_div(y, x); }

}  // namespace runtime::numbers

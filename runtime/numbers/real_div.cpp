#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/reciprocal_seed.hpp"
#include "runtime/numbers/round_and_pack.hpp"
#include "runtime/numbers/truncated_product.hpp"

namespace runtime::numbers {

namespace {

// About 2^127 / S for the divisor's S = m << 11: the seed from the top
// word, then two Newton steps in unsigned integers.  Each step is written so
// that the fewest operations wait on the one before, with the same bits: the
// seed is read by the fraction bits themselves, S3 and S2 enter as one word,
// and E / 2^32 comes from a rounding up rather than a test of the low half.
std::uint64_t reciprocal(Real divisor) {
    const std::uint64_t s = divisor.significand() << 11;
    const std::uint64_t r0 = detail::reciprocal_seeds[(divisor.bits >> 37) & 0x7FFF];  // indexed by S3 - 8000h

    // t = S3*r0 + floor(S2*r0 / 2^16) + bit 15 of S2*r0 = floor((S3:S2 * r0 + 8000h) / 2^16), modulo 2^32
    const std::uint32_t t = std::uint32_t(((s >> 32) * r0 + 0x8000) >> 16);
    const std::uint32_t n = 0u - t;
    const std::uint64_t r1 = std::uint32_t((r0 * n) >> 15);

    // E = 2^96 - S * r1 modulo 2^96, as E / 2^32 = -ceil(S * r1 / 2^32)
    // (64 bits) and E mod 2^32; the low product leaves room for the rounding up
    const std::uint64_t low_product = (s & 0xFFFF'FFFF) * r1;
    const std::uint64_t error_high = (0 - (s >> 32) * r1) - ((low_product + 0xFFFF'FFFF) >> 32);
    const std::uint64_t error_low = (0 - low_product) & 0xFFFF'FFFF;

    // R = floor(F / 2^31) modulo 2^64 with F = E mod 2^32 + (E / 2^32) * r1
    const std::uint64_t low_part = (error_high & 0xFFFF'FFFF) * r1 + error_low;  // below 2^64
    return (((error_high >> 32) * r1) << 1) + (low_part >> 31);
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
    const std::uint64_t m = y.significand() << 8;
    const detail::TruncatedProduct product = detail::truncated_product(m, reciprocal(x));
    return detail::round_and_pack_inline(negative, exponent + product.exponent_adjust, product.working);
}

RealResult real_div_swapped(Real x, Real y) { return real_div(y, x); }

}  // namespace runtime::numbers

/*
 * Multiplies two reals: special operands leave first, then the exponents are added, the
 * significands multiplied with truncation and the result rounded and packed.
 */
#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/round_and_pack.hpp"
#include "runtime/numbers/truncated_product.hpp"

namespace runtime::numbers {

RealResult real_mul(Real x, Real y) {
    const bool negative = x.negative() != y.negative();
    if (x.is_inf_or_nan()) {
        // Infinity times zero is invalid, so zero must be tested here, ahead of the plain zero
        // exit below.
        if (x.is_nan() || y.is_zero() || y.is_nan()) return {real_constants::nan, Status::invalid};
        return {with_sign(real_constants::plus_infinity, negative), Status::overflow};
    }
    if (y.is_inf_or_nan()) {
        if (y.is_nan() || x.is_zero()) return {real_constants::nan, Status::invalid};
        return {with_sign(real_constants::plus_infinity, negative), Status::overflow};
    }
    if (x.is_zero() || y.is_zero()) return {real_constants::zero, Status::normal};  // sign dropped

    // Two significands in [1, 2) give a product below 4; the added 1 fits a product of 2 or more,
    // as in 1.5 * 1.5 = 2.25, and exponent_adjust settles the rest.
    const int exponent = x.unbiased_exponent() + y.unbiased_exponent() + 1;
    const std::uint64_t s = x.significand() << 11;  // hidden bit at 63
    const std::uint64_t m = y.significand() << 8;   // hidden bit at 60
    const detail::TruncatedProduct product = detail::truncated_product(m, s);
    return detail::round_and_pack_inline(negative, exponent + product.exponent_adjust, product.working);
}

}  // namespace runtime::numbers

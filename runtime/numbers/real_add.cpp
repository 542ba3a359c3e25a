#include <bit>

#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/round_and_pack.hpp"

namespace runtime::numbers {

namespace {

RealResult nan_result() { return {real_constants::nan, Status::invalid}; }

}  // namespace

RealResult real_add(Real x, Real y) {
    if (x.is_inf_or_nan()) {
        if (x.is_nan() || y.is_nan()) return nan_result();
        if (y.is_inf_or_nan() && y.negative() != x.negative()) return nan_result();
        return {with_sign(real_constants::plus_infinity, x.negative()), Status::overflow};
    }
    if (y.is_inf_or_nan()) {
        if (y.is_nan()) return nan_result();
        return {with_sign(real_constants::plus_infinity, y.negative()), Status::overflow};
    }
    if (x.is_zero()) return {y, Status::normal};
    if (y.is_zero()) return {x, Status::normal};

    // On equal exponents x is the big one.
    const bool x_big = x.exponent_field() >= y.exponent_field();
    const Real big = x_big ? x : y;
    const Real small = x_big ? y : x;
    int exponent = big.unbiased_exponent();
    std::uint64_t a = big.significand() << 8;
    const unsigned distance = big.exponent_field() - small.exponent_field();
    if (distance > 53) return detail::round_and_pack_inline(big.negative(), exponent, a);
    // The aligned small operand keeps 8 bits below the big one's last place;
    // what falls off is discarded, not folded into a sticky bit.
    const std::uint64_t b = (small.significand() << 8) >> distance;

    if (big.negative() == small.negative()) {
        a += b;
        if ((a >> 61) != 0) {
            exponent += 1;
            a >>= 1;
        }
        return detail::round_and_pack_inline(big.negative(), exponent, a);
    }

    bool negative = small.negative();
    std::uint64_t difference = b - a;
    if (b < a) {
        difference = a - b;
        negative = big.negative();
    }
    if (difference == 0) return {real_constants::zero, Status::normal};  // never -0
    const int shift = std::countl_zero(difference) - 3;  // bring the top bit to bit 60
    difference <<= shift;
    exponent -= shift;
    return detail::round_and_pack_inline(negative, exponent, difference);
}

}  // namespace runtime::numbers

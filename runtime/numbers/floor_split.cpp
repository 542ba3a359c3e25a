#include "runtime/numbers/floor_split.hpp"

#include "runtime/numbers/exponent_step.hpp"
#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_convert.hpp"

namespace runtime::numbers {

namespace {

FloorSplit split_by_steps(Real t) {
    const std::int32_t n = real_floor_long(t);
    return {n, real_add(real_neg(long_to_real(n)), t).value};
}

// bits * 2^(exponent - 52) for bits below 2^53
Real scaled(std::uint64_t bits, int exponent) {
    if (bits == 0) return real_constants::zero;
    return add_to_exponent(magnitude_to_real(bits), exponent - 52);
}

}  // namespace

FloorSplit split_at_floor(Real t) {
    // A zero floor is a zero addend, and the addition returns t as it is.
    if (t.is_zero() || (!t.negative() && t.unbiased_exponent() < 0)) return {0, t};
    // In (-1, 0) the addition aligns t to 1 and drops its low bits; from 2^31
    // on the floor saturates.  Elsewhere floor and t share their binade or
    // lie one apart, the difference fits the eight guard bits and is exact.
    const int exponent = t.unbiased_exponent();
    if (exponent < 0 || exponent > 30) return split_by_steps(t);

    const unsigned fraction_count = unsigned(52 - exponent);
    const std::uint64_t significand = t.significand();
    const auto whole = std::int32_t(significand >> fraction_count);
    const std::uint64_t unit = std::uint64_t{1} << fraction_count;
    const std::uint64_t below = significand & (unit - 1);
    if (!t.negative()) return {whole, scaled(below, exponent)};
    if (below == 0) return {-whole, real_constants::zero};  // an exact cancellation gives +0
    return {-whole - 1, scaled(unit - below, exponent)};
}

}  // namespace runtime::numbers

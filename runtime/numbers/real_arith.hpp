#pragma once
// The four operations and the comparison on 8-byte reals, done the library's
// way: a 64-bit significand with an 8-bit guard field, ties rounded away from
// zero, only the upper partial products of a multiplication, division by a
// Newton reciprocal.  Results are specified to the bit, so they differ from
// IEEE 754 in the last place for a share of operands; never replace them by a
// native operation.
//
// The two operands are called x and y as in the library's internal routines,
// and the roles matter: real_add returns y unchanged when x is zero,
// real_mul rounds differently with x and y exchanged, and real_div divides
// y by x.  The services map onto them as
//     fp_add      ARG + FAC   real_add(FAC, ARG)
//     fp_sub      FAC - ARG   real_sub(FAC, ARG)
//     fp_sub_rev  ARG - FAC   real_sub_reversed(FAC, ARG)
//     fp_mul      ARG * FAC   real_mul(FAC, ARG)
//     fp_div      FAC / ARG   real_div_swapped(FAC, ARG)
//     fp_div_rev  ARG / FAC   real_div(FAC, ARG)
//     fp_compare              real_compare(FAC, ARG)
#include <cstdint>

#include "runtime/numbers/real.hpp"

namespace runtime::numbers {

// Packs a sign, an unbiased exponent and a 61-bit working value whose hidden
// bit is bit 60 and whose bits 7..0 are guard bits.  Rounds half up on the
// magnitude by guard bit 7 alone; below the normal range gives +0 (status 1),
// above it an infinity with the sign (status 2).
RealResult round_and_pack(bool negative, int exponent, std::uint64_t working);

// x + y.
RealResult real_add(Real x, Real y);
// x - y: y's sign flipped, then real_add(x, y).
RealResult real_sub(Real x, Real y);
// y - x: x's sign flipped, then real_add(x, y).
RealResult real_sub_reversed(Real x, Real y);
// x * y.
RealResult real_mul(Real x, Real y);
// y / x: x is the divisor.
RealResult real_div(Real x, Real y);
// x / y: real_div with the roles of the operands exchanged.
RealResult real_div_swapped(Real x, Real y);

// The outcome of a comparison as the flags the service returns: ZF set when
// equal, CF set when x < y, both set when either operand is a NaN.
struct CompareFlags {
    bool zero = false;
    bool carry = false;

    constexpr bool equal() const { return zero && !carry; }
    constexpr bool less() const { return carry && !zero; }
    constexpr bool greater() const { return !zero && !carry; }
    constexpr bool unordered() const { return zero && carry; }
    friend constexpr bool operator==(const CompareFlags&, const CompareFlags&) = default;
};

// Compares x (FAC, the top) with y (ARG, the next).  Writes no status.
CompareFlags real_compare(Real x, Real y);

}  // namespace runtime::numbers

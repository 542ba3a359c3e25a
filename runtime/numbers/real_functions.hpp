#pragma once
// The elementary functions on 8-byte reals: each is a range reduction, a
// fixed polynomial or Newton iteration and a reconstruction, built only from
// real_add, real_mul, real_div and real_div_swapped with fixed operand roles,
// so every result is reproducible to the bit.  Special arguments are handled
// first; the status returned is the one of the special-case exit or of the
// last internal step.
#include <cstdint>
#include <span>

#include "runtime/numbers/polynomial.hpp"
#include "runtime/numbers/real.hpp"

namespace runtime::numbers {

// Horner evaluation, coefficients highest degree first:
// acc := c0; then acc := real_add(c_k, real_mul(z, acc)) for each further c_k.
RealResult poly_eval(const Polynomial& polynomial, Real z);
// The same steps one call at a time; poly_eval gives the same bits and
// status faster, and this is what it is checked against.
RealResult poly_eval_stepwise(std::span<const Real> coefficients, Real z);
// poly_eval in z = real_mul(v, v).
RealResult poly_eval_sq(const Polynomial& polynomial, Real v);

RealResult real_sin(Real x);
RealResult real_cos(Real x);
RealResult real_tan(Real x);
RealResult real_atn(Real x);
RealResult real_exp(Real x);
// 2^x, the second half of the power operator.
RealResult real_exp2(Real x);
// natural logarithm
RealResult real_log(Real x);
// logarithm to base 2, the first half of the power operator.
RealResult real_log2(Real x);
RealResult real_sqr(Real x);
// The square root's seed and Newton steps one call at a time; real_sqr gives
// the same bits and status faster, and this is what it is checked against.
RealResult real_sqr_stepwise(Real x);
// x^n by the left-to-right binary method.
RealResult real_int_power(Real x, std::int16_t n);
// base ^ exponent (ARG ^ FAC).
RealResult real_power(Real base, Real exponent);

}  // namespace runtime::numbers

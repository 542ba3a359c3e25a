/*
 * Computes the tangent as a quotient of two polynomials in the reduced angle w, turned upside down
 * in odd quadrants; an angle that cannot be reduced gives NaN with an invalid status.
 */
#include "runtime/numbers/function_constants.hpp"
#include "runtime/numbers/quarter_turns.hpp"
#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_functions.hpp"

namespace runtime::numbers {

RealResult real_tan(Real x) {
    const auto angle = reduce_to_quarter_turns(x);
    if (!angle) return {real_constants::nan, Status::invalid};
    const Real w = angle->w;
    const bool odd_quadrant = angle->quadrant % 2 != 0;
    const Real numerator = real_mul(w, poly_eval_sq(function_constants::tangent_numerator, w).value).value;
    Real denominator = poly_eval_sq(function_constants::tangent_denominator, w).value;
    // One negation covers both signs: odd quadrants need -cot and a negative x flips the result,
    // so the two together cancel. real_div divides its second argument by its first.
    if (odd_quadrant != x.negative()) denominator = real_neg(denominator);
    // tan on the odd quadrants is the reciprocal: -cot of the reduced angle
    return odd_quadrant ? real_div(numerator, denominator) : real_div(denominator, numerator);
}

}  // namespace runtime::numbers

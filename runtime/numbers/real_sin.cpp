/*
 * Computes the sine by reducing the angle to w and a quadrant, evaluating one polynomial there and
 * restoring the sign; an angle that cannot be reduced gives NaN with an invalid status.
 */
#include "runtime/numbers/function_constants.hpp"
#include "runtime/numbers/quarter_turns.hpp"
#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_functions.hpp"

namespace runtime::numbers {

RealResult real_sin(Real x) {
    const auto angle = reduce_to_quarter_turns(x);
    if (!angle) return {real_constants::nan, Status::invalid};
    const Real w = angle->w;
    const unsigned q = angle->quadrant;
    RealResult r = (q % 2 == 0) ? real_mul(w, poly_eval_sq(function_constants::sine, w).value)
                                : poly_eval_sq(function_constants::cosine, w);
    if (q == 2 || q == 3) r.value = real_neg(r.value);
    // Sine is odd, so a negative x flips the sign once more; in quadrant 2 or 3 the two negations
    // cancel.
    if (x.negative()) r.value = real_neg(r.value);
    return r;
}

}  // namespace runtime::numbers

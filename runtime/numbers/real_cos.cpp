/*
 * Evaluates the cosine from a quadrant and a remainder w: even quadrants use the cosine
 * polynomial, odd ones the sine polynomial times w, and an argument that cannot be reduced gives
 * the NaN.
 */
#include "runtime/numbers/function_constants.hpp"
#include "runtime/numbers/quarter_turns.hpp"
#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_functions.hpp"

namespace runtime::numbers {

RealResult real_cos(Real x) {
    const auto angle = reduce_to_quarter_turns(x);
    if (!angle) return {real_constants::nan, Status::invalid};
    const Real w = angle->w;
    const unsigned q = angle->quadrant;
    RealResult r = (q % 2 == 0) ? poly_eval_sq(function_constants::cosine, w)
                                : real_mul(w, poly_eval_sq(function_constants::sine, w).value);
    // Quadrant 1 stands for -sin and 2 for -cos; the status is left as it was.
    if (q == 1 || q == 2) r.value = real_neg(r.value);
    return r;  // the argument's sign plays no part
}

}  // namespace runtime::numbers

/*
 * Computes the arctangent by shrinking |x| twice, first to its reciprocal when large, then to its
 * offset from the nearest eighth, before an odd polynomial runs. The reductions are undone in
 * reverse order: the eighth's arctangent is added, the sum is subtracted from pi/2, and the sign
 * of x returns last.
 */
#include "runtime/numbers/exponent_step.hpp"
#include "runtime/numbers/function_constants.hpp"
#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_convert.hpp"
#include "runtime/numbers/real_functions.hpp"

namespace runtime::numbers {

RealResult real_atn(Real x) {
    if (x.is_inf_or_nan()) {
        if (x.is_nan()) return {real_constants::nan, Status::invalid};
        return {with_sign(function_constants::half_pi, x.negative()), Status::normal};
    }

    Real y = real_abs(x);
    const bool reflected = y.top_word() > 0x3FF0;  // y >= 1.0625
    if (reflected) y = real_div_swapped(real_constants::one, y).value;

    unsigned k = 0;
    if (y.top_word() >= 0x3FB0) {  // y >= 0.0625
        // floor(16 y) from the exponent (-4..0) and the top four fraction bits
        const unsigned sixteenths = (0x10u | (y.top_word() & 0xFu)) >> -y.unbiased_exponent();
        // Rounds to the nearest eighth, so k runs from 1 to 8: y = 0.3 has sixteenths 4 and k 2,
        // and the division below leaves 0.05 / 1.075, about 0.047.
        k = (sixteenths + 1) / 2;
        const Real k_eighths = add_to_exponent(int_to_real(std::int16_t(k)), -3);  // exact
        const Real p = real_mul(y, k_eighths).value;
        const Real numerator = real_add(real_neg(k_eighths), y).value;
        const Real denominator = real_add(real_constants::one, p).value;
        y = real_div(denominator, numerator).value;
    }

    RealResult r = real_mul(poly_eval_sq(function_constants::arctangent, y).value, y);
    if (k > 0) r = real_add(function_constants::arctangent_of_eighths[k - 1], r.value);
    if (reflected) r = real_add(function_constants::half_pi, real_neg(r.value));
    r.value = with_sign(r.value, x.negative());
    return r;
}

}  // namespace runtime::numbers

/*
 * Scales |x| to turns, drops whole turns, then splits the rest into the nearest quadrant and a
 * signed remainder.
 */
#include "runtime/numbers/quarter_turns.hpp"

#include "runtime/numbers/exponent_step.hpp"
#include "runtime/numbers/floor_split.hpp"
#include "runtime/numbers/function_constants.hpp"
#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_convert.hpp"

namespace runtime::numbers {

std::optional<QuarterTurns> reduce_to_quarter_turns(Real x) {
    if (x.exponent_field() >= 0x40F) return std::nullopt;

    Real turns = real_mul(function_constants::one_over_two_pi, real_abs(x)).value;
    if (!real_compare(turns, real_constants::one).less()) {
        turns = split_at_floor(turns).fraction;
    }
    if (turns.is_zero()) return QuarterTurns{};

    Real eighths = add_to_exponent(turns, 3);
    unsigned quadrant = 0;
    if (!real_compare(eighths, real_constants::one).less()) {
        // Rounds to the nearest quarter: 0.4 turns is 3.2 eighths, giving quadrant 2, remainder
        // -0.8 and w -0.4.
        quadrant = unsigned(real_floor_long(eighths) + 1) / 2;
        eighths = real_add(real_neg(long_to_real(std::int32_t(2 * quadrant))), eighths).value;
    }
    const Real w = eighths.is_zero() ? eighths : add_to_exponent(eighths, -1);
    // From 7 eighths up the quadrant comes out as 4, which wraps to 0 with a negative w.
    return QuarterTurns{w, quadrant % 4};
}

}  // namespace runtime::numbers

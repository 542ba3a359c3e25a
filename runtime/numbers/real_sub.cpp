/*
 * Both differences are additions with one operand negated, so rounding and status come from
 * real_add.
 */
#include "runtime/numbers/real_arith.hpp"

namespace runtime::numbers {

RealResult real_sub(Real x, Real y) { return real_add(x, real_neg(y)); }

RealResult real_sub_reversed(Real x, Real y) { return real_add(real_neg(x), y); }

}  // namespace runtime::numbers

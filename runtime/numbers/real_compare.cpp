#include "runtime/numbers/real_arith.hpp"

namespace runtime::numbers {

CompareFlags real_compare(Real x, Real y) {
    if (x.is_nan_any_fraction() || y.is_nan_any_fraction()) return {true, true};
    if (x.is_zero() && y.is_zero()) return {true, false};  // +0, -0 and every exponent-0 pattern
    if (x.bits == y.bits) return {true, false};
    // Sign-magnitude patterns order like unsigned integers while both are
    // positive; a set sign bit on either side reverses the outcome.
    bool less = x.bits < y.bits;
    if (x.negative() || y.negative()) less = !less;
    return {false, less};
}

}  // namespace runtime::numbers

/*
 * Gives -1, 0 or 1; the sign is tested first, so a zero with its sign bit set gives -1.
 */
#include "runtime/numbers/numeric_services.hpp"

namespace runtime::numbers {

std::int16_t real_sgn(Real x) {
    if (x.negative()) return -1;
    return x.is_zero() ? 0 : 1;
}

}  // namespace runtime::numbers

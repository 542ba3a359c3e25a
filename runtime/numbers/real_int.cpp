#include "runtime/numbers/numeric_services.hpp"

namespace runtime::numbers {

RealOrError real_int(Real x) {
    const int e = x.unbiased_exponent();
    if (e < 0) return {x.negative() && !x.is_zero() ? with_sign(real_constants::one, true) : real_constants::zero, 0};
    if (e >= 52) return {x, 6};
    const std::uint64_t below_point = (std::uint64_t{1} << (52 - e)) - 1;
    Real result{x.bits & ~below_point};
    // Adding one unit of the integer part to the pattern carries into the
    // exponent field when the magnitude reaches the next power of two.
    if (x.negative() && (x.bits & below_point) != 0) result.bits += below_point + 1;
    return {result, 0};
}

}  // namespace runtime::numbers

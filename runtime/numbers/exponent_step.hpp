#pragma once
// Scaling by a power of two done on the exponent field alone, as the library
// does where the range is known: no rounding, no status, no range check.
#include "runtime/numbers/real.hpp"

namespace runtime::numbers {

constexpr Real add_to_exponent(Real x, int steps) {
    const unsigned field = unsigned(int(x.exponent_field()) + steps) & 0x7FF;
    return real_from_fields(x.negative(), field, x.fraction());
}

}  // namespace runtime::numbers

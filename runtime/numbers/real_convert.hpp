#pragma once
// Conversions between the 8-byte real and the other number kinds of the
// library: 16-bit integers, 32-bit longs and singles.  Widening is exact;
// narrowing to an integer rounds to nearest with ties to even, narrowing to a
// single rounds half away from zero by the 24th fraction bit alone and has no
// subnormals.  Every value with exponent field 0 counts as zero.
#include <cstdint>

#include "runtime/numbers/real.hpp"

namespace runtime::numbers {

// Exact; 0 gives +0.
Real int_to_real(std::int16_t value);
Real long_to_real(std::int32_t value);
// The positive real of a magnitude below 2^53, exact; 0 gives +0.
Real magnitude_to_real(std::uint64_t magnitude);

// overflow is the carry flag of the library's routines: when it is set the
// value holds nothing defined and the services raise error 6.
struct IntConversion {
    std::int16_t value = 0;
    bool overflow = false;
    friend constexpr bool operator==(const IntConversion&, const IntConversion&) = default;
};
struct LongConversion {
    std::int32_t value = 0;
    bool overflow = false;
    friend constexpr bool operator==(const LongConversion&, const LongConversion&) = default;
};
struct SingleConversion {
    Single value{};
    bool overflow = false;
    friend constexpr bool operator==(const SingleConversion&, const SingleConversion&) = default;
};

// Round to nearest, ties to even; out of range (after rounding) is overflow.
IntConversion real_to_int(Real value);
LongConversion real_to_long(Real value);

// Exact widening; a single NaN stays a NaN for the arithmetic.
Real single_to_real(Single value);
// Narrowing; infinities and NaNs pass without overflow, tiny values become a
// zero with the argument's sign.
SingleConversion real_to_single(Real value);

// The largest 32-bit integer not above the value; beyond the 32-bit range
// 7FFFFFFFh or 80000000h.
std::int32_t real_floor_long(Real value);

}  // namespace runtime::numbers

#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_convert.hpp"
#include "runtime/numbers/real_functions.hpp"

namespace runtime::numbers {

namespace {

// An integer below 2^52 in magnitude: zero, or no fraction bits below the point.
bool is_small_integer(Real y) {
    if (y.is_zero()) return true;
    const int e = y.unbiased_exponent();
    if (e < 0 || e >= 52) return false;
    return (y.fraction() & (Real::fraction_mask >> e)) == 0;
}

bool status_at_least_overflow(Status status) { return std::uint8_t(status) >= std::uint8_t(Status::overflow); }

}  // namespace

RealResult real_power(Real base, Real exponent) {
    if ((base.top_word() & 0xFFF0) == 0) {  // +0: sign clear, exponent field 0
        if (exponent.negative()) return {real_constants::plus_infinity, Status::overflow};
        if (exponent.is_zero()) return {real_constants::one, Status::normal};
        return {real_constants::zero, Status::normal};
    }

    if (is_small_integer(exponent)) {
        const IntConversion n = real_to_int(exponent);
        if (!n.overflow) return real_int_power(base, n.value);
    }

    // Not a 16-bit integer: 2^(exponent * log2 base), for a positive base only;
    // an infinite or invalid step on this path is reported as invalid.
    const RealResult invalid{real_constants::nan, Status::invalid};
    if (base.negative()) return invalid;
    const RealResult log = real_log2(base);
    if (status_at_least_overflow(log.status)) return invalid;
    const RealResult result = real_exp2(real_mul(exponent, log.value).value);
    if (status_at_least_overflow(result.status)) return invalid;
    return result;
}

}  // namespace runtime::numbers

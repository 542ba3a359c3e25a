#include <optional>

#include "runtime/numbers/function_constants.hpp"
#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_convert.hpp"
#include "runtime/numbers/real_functions.hpp"

namespace runtime::numbers {

namespace {

// Bounds of the top 12 fraction bits between which 2^(k/4) is the nearest
// reference point: 2^(1/8), 2^(3/8), 2^(5/8), 2^(7/8).
constexpr unsigned reference_bounds[] = {0x173, 0x4C0, 0x8AD, 0xD58};

// The special exits shared by LOG and the base-2 logarithm; no value for a
// positive finite argument.
std::optional<RealResult> special_logarithm(Real x) {
    if (x.negative()) return RealResult{real_constants::nan, Status::invalid};  // -0 included
    if (x.is_zero()) return RealResult{real_constants::minus_infinity, Status::overflow};
    if (x.is_nan()) return RealResult{real_constants::nan, Status::invalid};
    if (x.is_inf_or_nan()) return RealResult{real_constants::plus_infinity, Status::overflow};
    return std::nullopt;
}

RealResult natural_log_of_positive(Real x) {
    using namespace function_constants;
    int e = x.unbiased_exponent();
    Real m = real_from_fields(false, 0x3FF, x.fraction());  // in [1, 2)
    const unsigned h = unsigned(x.fraction() >> 40);
    unsigned k = 0;
    while (k < 4 && h >= reference_bounds[k]) ++k;
    if (k == 4) {
        // closer to 2 than to 2^(3/4): use a = 1 for m / 2
        k = 0;
        e += 1;
        m = real_from_fields(false, 0x3FE, x.fraction());
    }

    const Real a = log_reference[k];
    const Real numerator = real_add(a, real_neg(m)).value;
    const Real denominator = real_neg(real_add(a, m).value);
    const Real z = real_div(denominator, numerator).value;  // (m - a) / (m + a)
    RealResult r = real_mul(poly_eval_sq(logarithm, z).value, z);
    if (k > 0) r = real_add(log_of_reference[k], r.value);
    const Real exponent_part = real_mul(ln_2, int_to_real(std::int16_t(e))).value;
    return real_add(exponent_part, r.value);
}

}  // namespace

RealResult real_log(Real x) {
    if (const auto special = special_logarithm(x)) return *special;
    return natural_log_of_positive(x);
}

RealResult real_log2(Real x) {
    if (const auto special = special_logarithm(x)) return *special;
    return real_mul(function_constants::log2_e, natural_log_of_positive(x).value);
}

}  // namespace runtime::numbers

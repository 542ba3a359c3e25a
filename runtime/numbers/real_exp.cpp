#include <optional>

#include "runtime/numbers/exponent_step.hpp"
#include "runtime/numbers/floor_split.hpp"
#include "runtime/numbers/function_constants.hpp"
#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_functions.hpp"

namespace runtime::numbers {

namespace {

// 2^t for a finite t.
RealResult power_of_two(Real t) {
    if (t.exponent_field() >= 0x409) {  // |t| >= 1024
        return t.negative() ? RealResult{real_constants::zero, Status::underflow}
                            : RealResult{real_constants::plus_infinity, Status::overflow};
    }
    // t <= -1023: exponent field 408h, negative, top 12 fraction bits FF8h or more
    if (t.negative() && t.exponent_field() == 0x408 && (t.fraction() >> 40) >= 0xFF8) {
        return {real_constants::zero, Status::underflow};
    }
    const auto [n, f] = split_at_floor(t);  // f in [0, 1)
    RealResult r = poly_eval(function_constants::power_of_two, f);
    // n goes straight into the exponent field; for t in (-1023, -1022] the
    // field becomes 0 and the value reads as zero.
    r.value = add_to_exponent(r.value, n);
    return r;
}

// The special exits shared by EXP and 2^x; no value for a finite argument.
std::optional<RealResult> special_exponential(Real x) {
    if (!x.is_inf_or_nan()) return std::nullopt;
    if (x.is_nan()) return RealResult{real_constants::nan, Status::invalid};
    if (x.negative()) return RealResult{real_constants::zero, Status::underflow};
    return RealResult{real_constants::plus_infinity, Status::overflow};
}

}  // namespace

RealResult real_exp(Real x) {
    if (const auto special = special_exponential(x)) return *special;
    return power_of_two(real_mul(function_constants::log2_e, x).value);
}

RealResult real_exp2(Real x) {
    if (const auto special = special_exponential(x)) return *special;
    return power_of_two(x);
}

}  // namespace runtime::numbers

#include "runtime/numbers/real_convert.hpp"

namespace runtime::numbers {

namespace {

Single single_from_fields(bool negative, unsigned exponent, std::uint32_t fraction) {
    return Single{(std::uint32_t(negative) << 31) | (exponent << 23) | (fraction & 0x7F'FFFF)};
}

}  // namespace

SingleConversion real_to_single(Real value) {
    const bool negative = value.negative();
    const std::uint32_t top23 = std::uint32_t(value.fraction() >> 29);
    if (value.is_inf_or_nan()) return {single_from_fields(negative, 0xFF, top23), false};
    if (value.is_zero()) return {single_from_fields(negative, 0, top23), false};

    // Round half away from zero by the 24th fraction bit alone.
    int exponent = value.unbiased_exponent();
    std::uint32_t top24 = std::uint32_t(value.fraction() >> 28) + 1;
    if ((top24 >> 24) != 0) exponent += 1;  // the fraction carried into the hidden bit
    if (exponent >= 128) return {Single{}, true};
    if (exponent <= -127) return {single_from_fields(negative, 0, 0), false};
    return {single_from_fields(negative, unsigned(exponent + 127), top24 >> 1), false};
}

}  // namespace runtime::numbers

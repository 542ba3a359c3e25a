#pragma once
// round_and_pack in a form the arithmetic can inline: the operations spend a
// good part of their time here, and a call per result costs more than the
// rounding itself.  round_and_pack (real_arith.hpp) is the same function.
#include <cstdint>

#include "runtime/numbers/real.hpp"

namespace runtime::numbers::detail {

inline RealResult round_and_pack_inline(bool negative, int exponent, std::uint64_t working) {
    const std::uint64_t rounded = (working + 0x80) >> 8;  // guard bit 7 alone decides; ties go away from zero
    if (exponent >= -1022 && exponent <= 1022) [[likely]] {
        // The rounded significand's hidden bit (bit 52) adds the missing 1 to
        // the exponent field e + 1022, and a rounding that carries out of the
        // fraction (the significand became 2^53) adds one more with a zero
        // fraction: exactly "e := e + 1, A := 2^60".
        const std::uint64_t sign = std::uint64_t(negative) << 63;
        return {Real{(sign | (std::uint64_t(exponent + 1022) << 52)) + rounded}, Status::normal};
    }
    if ((rounded >> 53) != 0) exponent += 1;
    if (exponent <= -1023) return {real_constants::zero, Status::underflow};
    if (exponent >= 1024) {
        return {negative ? real_constants::minus_infinity : real_constants::plus_infinity, Status::overflow};
    }
    return {real_from_fields(negative, unsigned(exponent + 1023), rounded), Status::normal};
}

}  // namespace runtime::numbers::detail

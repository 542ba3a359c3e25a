#include "runtime/numbers/real_arith.hpp"

namespace runtime::numbers {

RealResult round_and_pack(bool negative, int exponent, std::uint64_t working) {
    constexpr std::uint64_t bit60 = std::uint64_t{1} << 60;
    working += 0x80;  // guard bit 7 alone decides; a tie goes away from zero
    if ((working >> 61) != 0) {
        exponent += 1;
        working = bit60;
    }
    if (exponent <= -1023) return {real_constants::zero, Status::underflow};
    if (exponent >= 1024) {
        return {negative ? real_constants::minus_infinity : real_constants::plus_infinity, Status::overflow};
    }
    return {real_from_fields(negative, unsigned(exponent + 1023), working >> 8), Status::normal};
}

}  // namespace runtime::numbers

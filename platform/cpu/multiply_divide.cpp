// Group 3 (F6h, F7h): TEST with an immediate (reg 0 and 1), NOT, NEG, and
// the multiplications and divisions, with the flags the 8086 leaves after
// them.  A REP prefix makes the chip negate the signed product or quotient.
#include <type_traits>

#include "platform/cpu/alu.hpp"
#include "platform/cpu/cpu.hpp"
#include "platform/cpu/prefixes.hpp"

namespace platform {

namespace {
constexpr std::uint16_t low_word(std::uint32_t value) { return std::uint16_t(value); }

// The chip divides as long division, one quotient bit a step: the partial
// remainder is shifted left with the next dividend bit and the divisor is
// subtracted when it fits.  Its flags are those of the last subtraction it
// tried: first the test of the high half against the divisor (which, when
// the divisor fits, is the overflow that faults), then each step's, except a
// step whose shifted-out bit makes the quotient bit 1 without trying.  CF
// ends as the complement of the quotient's top bit.
template <typename T>
struct Division {
    T quotient = 0, remainder = 0;
    bool overflow = false;
};
template <typename T>
Division<T> divide_unsigned(std::uint16_t& flags, T high, T low, T divisor) {
    constexpr unsigned bits = 8 * sizeof(T);
    constexpr unsigned top = bits - 1;
    alu::sub<T>(flags, high, divisor);
    if (high >= divisor) return {0, 0, true};
    Division<T> result;
    unsigned remainder = high;
    for (unsigned step = 0; step < bits; ++step) {
        const unsigned shifted = remainder << 1 | (low >> top);
        low = T(low << 1);
        bool bit = true;
        if (shifted >> bits) {
            remainder = T(shifted - divisor);
        } else {
            alu::sub<T>(flags, T(shifted), divisor);
            bit = shifted >= divisor;
            remainder = bit ? shifted - divisor : shifted;
        }
        result.quotient = T(result.quotient << 1 | unsigned(bit));
    }
    result.remainder = T(remainder);
    flags = std::uint16_t((result.quotient >> top) ? flags & ~flag::carry : flags | flag::carry);
    return result;
}

// IDIV: the dividend's and divisor's magnitudes divided as DIV divides them
// (its flags, but CF and OF cleared); a quotient of more than 7Fh (7FFFh) is
// an overflow, -80h included; then the quotient takes the sign of the
// operands' product and the remainder that of the dividend.  `negate` is the
// REP prefix, with which the chip negates the quotient once more.
template <typename T>
Division<T> divide_signed(std::uint16_t& flags, T high, T low, T divisor, bool negate) {
    using Wide = std::conditional_t<sizeof(T) == 1, std::uint16_t, std::uint32_t>;
    constexpr unsigned bits = 8 * sizeof(T);
    constexpr T sign = alu::sign_bit<T>;
    Wide dividend = Wide(Wide(high) << bits | low);
    const bool dividend_negative = high & sign, divisor_negative = divisor & sign;
    if (dividend_negative) dividend = Wide(-dividend);
    if (divisor_negative) divisor = T(-divisor);
    Division<T> d = divide_unsigned<T>(flags, T(dividend >> bits), T(dividend), divisor);
    if (d.overflow || (d.quotient & sign)) return {0, 0, true};
    flags = std::uint16_t(flags & ~(flag::carry | flag::overflow));
    if ((dividend_negative != divisor_negative) != negate) d.quotient = T(-d.quotient);
    if (dividend_negative) d.remainder = T(-d.remainder);
    return d;
}

// After IMUL the chip's last step adds the low half's sign bit to the high
// half (which tells whether the product fits the low half): SF, ZF, PF and AF
// are that sum's; CF and OF say the product does not fit.
template <typename T>
void imul_flags(std::uint16_t& flags, T high, T low, bool wide) {
    std::uint16_t f = 0;
    alu::add<T>(f, high, T(low >> (8 * sizeof(T) - 1)));
    f = std::uint16_t(f & (flag::sign | flag::zero | flag::parity | flag::auxiliary));
    alu::set_status(flags, flag::status, std::uint16_t(f | (wide ? flag::carry | flag::overflow : 0)));
}
}  // namespace

void Cpu::group3(const Operand& op, bool word, const Prefixes& prefixes, std::uint64_t window) {
    if (op.reg <= 1) {  // test r/m, imm
        regs_.ip = std::uint16_t(regs_.ip + op.length + (word ? 2 : 1));
        if (word) status_.logic<std::uint16_t>(std::uint16_t(get16(op) & std::uint16_t(window >> (8 * op.length))));
        else status_.logic<std::uint8_t>(std::uint8_t(get8(op) & std::uint8_t(window >> (8 * op.length))));
        return;
    }
    regs_.ip = std::uint16_t(regs_.ip + op.length);
    const bool negate = prefixes.repeat != 0;
    auto& flags = this->flags();  // MUL, IMUL, DIV and IDIV work theirs out at once
    switch (op.reg) {
    case 2:
        if (word) put16(op, std::uint16_t(~get16(op)));
        else put8(op, std::uint8_t(~get8(op)));
        return;
    case 3:
        if (word) put16(op, status_.sub<std::uint16_t>(0, get16(op)));
        else put8(op, status_.sub<std::uint8_t>(0, get8(op)));
        return;
    case 4: {  // mul
        if (word) {
            const std::uint32_t product = std::uint32_t(regs_.ax) * get16(op);
            regs_.ax = low_word(product);
            regs_.dx = std::uint16_t(product >> 16);
            const std::uint16_t f = alu::sign_zero_parity<std::uint16_t>(regs_.dx);
            alu::set_status(flags, flag::status, std::uint16_t(f | (regs_.dx ? flag::carry | flag::overflow : 0)));
        } else {
            regs_.ax = std::uint16_t(regs_.al() * get8(op));
            const std::uint16_t f = alu::sign_zero_parity<std::uint8_t>(regs_.ah());
            alu::set_status(flags, flag::status, std::uint16_t(f | (regs_.ah() ? flag::carry | flag::overflow : 0)));
        }
        return;
    }
    case 5: {  // imul
        if (word) {
            std::int32_t product = std::int32_t(std::int16_t(regs_.ax)) * std::int16_t(get16(op));
            if (negate) product = -product;
            regs_.ax = low_word(std::uint32_t(product));
            regs_.dx = std::uint16_t(std::uint32_t(product) >> 16);
            imul_flags<std::uint16_t>(flags, regs_.dx, regs_.ax, product != std::int16_t(regs_.ax));
        } else {
            std::int32_t product = std::int32_t(std::int8_t(regs_.al())) * std::int8_t(get8(op));
            if (negate) product = -product;
            regs_.ax = std::uint16_t(product);
            imul_flags<std::uint8_t>(flags, regs_.ah(), regs_.al(), product != std::int8_t(regs_.al()));
        }
        return;
    }
    case 6: {  // div
        if (word) {
            const auto d = divide_unsigned<std::uint16_t>(flags, regs_.dx, regs_.ax, get16(op));
            if (d.overflow) return divide_error();
            regs_.ax = d.quotient;
            regs_.dx = d.remainder;
        } else {
            const auto d = divide_unsigned<std::uint8_t>(flags, regs_.ah(), regs_.al(), get8(op));
            if (d.overflow) return divide_error();
            regs_.set_al(d.quotient);
            regs_.set_ah(d.remainder);
        }
        return;
    }
    default: {  // idiv: the magnitudes divided as DIV does, then the signs
        if (word) {
            const auto d = divide_signed<std::uint16_t>(flags, regs_.dx, regs_.ax, get16(op), negate);
            if (d.overflow) return divide_error();
            regs_.ax = d.quotient;
            regs_.dx = d.remainder;
        } else {
            const auto d = divide_signed<std::uint8_t>(flags, regs_.ah(), regs_.al(), get8(op), negate);
            if (d.overflow) return divide_error();
            regs_.set_al(d.quotient);
            regs_.set_ah(d.remainder);
        }
        return;
    }
    }
}

}  // namespace platform

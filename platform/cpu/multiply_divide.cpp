// Group 3 (F6h, F7h): TEST with an immediate (reg 0 and 1), NOT, NEG, and
// the multiplications and divisions, with the flags the 8086 leaves after
// them.  A REP prefix makes the chip negate the signed product or quotient.
#include "platform/cpu/alu.hpp"
#include "platform/cpu/cpu.hpp"
#include "platform/cpu/prefixes.hpp"

namespace platform {

namespace {
constexpr std::uint16_t low_word(std::uint32_t value) { return std::uint16_t(value); }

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

void Cpu::group3(const Operand& op, bool word, const Prefixes& prefixes, std::uint64_t window, unsigned length) {
    auto& flags = regs_.flags;
    if (op.reg <= 1) {  // test r/m, imm
        const unsigned imm_at = length;
        length += word ? 2 : 1;
        regs_.ip = std::uint16_t(regs_.ip + length);
        if (word) alu::logic<std::uint16_t>(flags, std::uint16_t(get16(op) & std::uint16_t(window >> (8 * imm_at))));
        else alu::logic<std::uint8_t>(flags, std::uint8_t(get8(op) & std::uint8_t(window >> (8 * imm_at))));
        return;
    }
    regs_.ip = std::uint16_t(regs_.ip + length);
    const bool negate = prefixes.repeat != 0;
    switch (op.reg) {
    case 2:
        if (word) put16(op, std::uint16_t(~get16(op)));
        else put8(op, std::uint8_t(~get8(op)));
        return;
    case 3:
        if (word) put16(op, alu::sub<std::uint16_t>(flags, 0, get16(op)));
        else put8(op, alu::sub<std::uint8_t>(flags, 0, get8(op)));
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
            const std::uint32_t dividend = std::uint32_t(regs_.dx) << 16 | regs_.ax;
            const std::uint16_t divisor = get16(op);
            if (divisor == 0 || dividend / divisor > 0xFFFF) return divide_error();
            regs_.ax = std::uint16_t(dividend / divisor);
            regs_.dx = std::uint16_t(dividend % divisor);
        } else {
            const std::uint16_t dividend = regs_.ax;
            const std::uint8_t divisor = get8(op);
            if (divisor == 0 || dividend / divisor > 0xFF) return divide_error();
            regs_.set_al(std::uint8_t(dividend / divisor));
            regs_.set_ah(std::uint8_t(dividend % divisor));
        }
        return;
    }
    default: {  // idiv
        if (word) {
            const auto dividend = std::int32_t(std::uint32_t(regs_.dx) << 16 | regs_.ax);
            const auto divisor = std::int16_t(get16(op));
            if (divisor == 0) return divide_error();
            std::int64_t quotient = std::int64_t(dividend) / divisor;
            const std::int64_t remainder = std::int64_t(dividend) % divisor;
            if (quotient > 0x7FFF || quotient < -0x7FFF) return divide_error();
            if (negate) quotient = -quotient;
            regs_.ax = std::uint16_t(quotient);
            regs_.dx = std::uint16_t(remainder);
        } else {
            const auto dividend = std::int16_t(regs_.ax);
            const auto divisor = std::int8_t(get8(op));
            if (divisor == 0) return divide_error();
            int quotient = dividend / divisor;
            const int remainder = dividend % divisor;
            if (quotient > 0x7F || quotient < -0x7F) return divide_error();
            if (negate) quotient = -quotient;
            regs_.set_al(std::uint8_t(quotient));
            regs_.set_ah(std::uint8_t(remainder));
        }
        return;
    }
    }
}

}  // namespace platform

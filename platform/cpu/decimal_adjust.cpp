/*
 * Each routine corrects AL, and AH in the ASCII forms, around binary arithmetic on decimal digits.
 * They read and replace status bits directly in regs.flags, so flags still pending must be settled
 * before a call, as the executor does. Most corrections go through alu::add or alu::sub, whose
 * flag results are then filtered or passed on.
 */
#include "platform/cpu/decimal_adjust.hpp"

#include "platform/cpu/alu.hpp"

namespace platform {

namespace {
// DAA and DAS: up to two adjustments of AL, by 06h and by 60h.  OF is set
// when either adjustment overflowed.
template <bool subtract>
void decimal_adjust(Registers& regs) {
    const std::uint8_t old_al = regs.al();
    const bool old_cf = regs.carry(), old_af = regs.test(flag::auxiliary);
    const auto adjust = [&](std::uint8_t al, std::uint8_t by, std::uint16_t& overflow) {
        std::uint16_t f = 0;
        al = subtract ? alu::sub<std::uint8_t>(f, al, by) : alu::add<std::uint8_t>(f, al, by);
        overflow |= f & flag::overflow;
        return al;
    };
    std::uint16_t overflow = 0;
    // Both tests below use the value AL had on entry, not the partly adjusted one. For DAA with
    // 9Ah and clear flags, adding 06h gives A0h, then 60h wraps it to 00h with carry set.
    std::uint8_t al = old_al;
    const bool low = (old_al & 0x0F) > 9 || old_af;
    if (low) al = adjust(al, 0x06, overflow);
    // The chip compares with 9Fh when AF was set, not with 99h.
    const bool high = old_cf || old_al > (old_af ? 0x9F : 0x99);
    if (high) al = adjust(al, 0x60, overflow);
    alu::set_status(regs.flags, flag::status,
                    std::uint16_t(overflow | alu::sign_zero_parity(al) | (low ? flag::auxiliary : 0) |
                                  (high ? flag::carry : 0)));
    regs.set_al(al);
}
}  // namespace

void decimal_adjust_after_addition(Registers& regs) { decimal_adjust<false>(regs); }
void decimal_adjust_after_subtraction(Registers& regs) { decimal_adjust<true>(regs); }

void ascii_adjust_after_addition(Registers& regs) {
    std::uint16_t f = 0;
    const bool adjust = (regs.al() & 0x0F) > 9 || regs.test(flag::auxiliary);
    const std::uint8_t al = alu::add<std::uint8_t>(f, regs.al(), adjust ? 6 : 0);
    if (adjust) regs.set_ah(std::uint8_t(regs.ah() + 1));
    // Sign, zero and parity describe the sum before masking: 0Ah becomes 10h, so AL ends as 0 with
    // the zero flag clear.
    alu::set_status(regs.flags, flag::status,
                    std::uint16_t((f & (flag::overflow | flag::sign | flag::zero | flag::parity)) |
                                  (adjust ? flag::auxiliary | flag::carry : 0)));
    regs.set_al(al & 0x0F);
}

void ascii_adjust_after_subtraction(Registers& regs) {
    std::uint16_t f = 0;
    const bool adjust = (regs.al() & 0x0F) > 9 || regs.test(flag::auxiliary);
    const std::uint8_t al = alu::sub<std::uint8_t>(f, regs.al(), adjust ? 6 : 0);
    // AH wraps from 0 to FFh; FEh in AL becomes F8h, leaving digit 8.
    if (adjust) regs.set_ah(std::uint8_t(regs.ah() - 1));
    alu::set_status(regs.flags, flag::status,
                    std::uint16_t((f & (flag::overflow | flag::sign | flag::zero | flag::parity)) |
                                  (adjust ? flag::auxiliary | flag::carry : 0)));
    regs.set_al(al & 0x0F);
}

bool ascii_adjust_after_multiply(Registers& regs, std::uint8_t base) {
    if (base == 0) return false;
    const std::uint8_t al = regs.al();
    regs.set_ah(std::uint8_t(al / base));
    regs.set_al(std::uint8_t(al % base));
    // Flags follow the remainder: 35 in base 10 leaves AH 3, AL 5.
    alu::set_status(regs.flags, flag::status, alu::sign_zero_parity(regs.al()));
    return true;
}

void ascii_adjust_before_division(Registers& regs, std::uint8_t base) {
    std::uint16_t f = 0;
    const std::uint8_t al = alu::add<std::uint8_t>(f, regs.al(), std::uint8_t(regs.ah() * base));
    // The zero-extended byte clears AH; any product bits above eight are already dropped.
    regs.ax = al;
    alu::set_status(regs.flags, flag::status, f);
}

}  // namespace platform

// MOVS, CMPS, STOS, LODS and SCAS, alone or repeated.  A repeated one lets
// a waiting hardware interrupt in between two iterations: IP goes back to
// the instruction (to its last prefix, as on the chip) and the interrupt
// returns there to go on with what CX has left.
#include "platform/cpu/alu.hpp"
#include "platform/cpu/cpu.hpp"
#include "platform/cpu/prefixes.hpp"

namespace platform {

// One iteration; answers whether the instruction compares (CMPS, SCAS).
bool Cpu::string_iteration(std::uint8_t opcode, std::uint16_t source_segment) {
    const bool word = opcode & 1;
    const std::uint16_t step = std::uint16_t((regs_.flags & flag::direction) ? (word ? -2 : -1) : (word ? 2 : 1));
    const auto advance_si = [&] { regs_.si = std::uint16_t(regs_.si + step); };
    const auto advance_di = [&] { regs_.di = std::uint16_t(regs_.di + step); };
    switch (opcode & 0xFE) {
    case 0xA4:  // movs
        if (word) write16(regs_.es, regs_.di, read16(source_segment, regs_.si));
        else write8(regs_.es, regs_.di, read8(source_segment, regs_.si));
        advance_si(), advance_di();
        return false;
    case 0xA6:  // cmps
        if (word) alu::sub<std::uint16_t>(flags(), read16(source_segment, regs_.si), read16(regs_.es, regs_.di));
        else alu::sub<std::uint8_t>(flags(), read8(source_segment, regs_.si), read8(regs_.es, regs_.di));
        advance_si(), advance_di();
        return true;
    case 0xAA:  // stos
        if (word) write16(regs_.es, regs_.di, regs_.ax);
        else write8(regs_.es, regs_.di, regs_.al());
        advance_di();
        return false;
    case 0xAC:  // lods
        if (word) regs_.ax = read16(source_segment, regs_.si);
        else regs_.set_al(read8(source_segment, regs_.si));
        advance_si();
        return false;
    default:  // scas
        if (word) alu::sub<std::uint16_t>(flags(), regs_.ax, read16(regs_.es, regs_.di));
        else alu::sub<std::uint8_t>(flags(), regs_.al(), read8(regs_.es, regs_.di));
        advance_di();
        return true;
    }
}

void Cpu::string_instruction(std::uint8_t opcode, const Prefixes& prefixes, std::uint16_t resume_ip) {
    const std::uint16_t source_segment = prefixes.segment_or(*this, regs_.ds);
    if (!prefixes.repeat) {
        string_iteration(opcode, source_segment);
        return;
    }
    // REPE (F3h) goes on while ZF is set, REPNE (F2h) while it is clear; for
    // the instructions that do not compare, both are REP.
    const bool while_zero = prefixes.repeat == 0xF3;
    while (regs_.cx != 0) {
        const bool compares = string_iteration(opcode, source_segment);
        regs_.cx = std::uint16_t(regs_.cx - 1);
        if (compares && bool(flags() & flag::zero) != while_zero) return;
        if (regs_.cx != 0 && (attention_ & attention::host) && host().interrupt_waiting()) {
            regs_.ip = resume_ip;
            flush_prefetch();
            return;
        }
    }
}

}  // namespace platform

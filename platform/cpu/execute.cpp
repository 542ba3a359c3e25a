// Decoding and executing one instruction.  The instruction's bytes are read
// as one window of eight bytes at the opcode (no 8086 instruction is longer
// without its prefixes); IP moves behind the instruction before it acts, so
// that pushed return addresses and the prefetch queue see the next one.
// Each instruction answers the IP it leaves, and the loop fetches there:
// IP goes from one instruction to the next in a host register, where a trip
// through the register file (a store and a load) cost more than most
// instructions do.
#include <array>
#include <cassert>
#include <cstdio>
#include <type_traits>

#include "platform/cpu/alu.hpp"
#include "platform/cpu/cpu.hpp"
#include "platform/cpu/pending_status.hpp"
#include "platform/cpu/prefixes.hpp"
#include "platform/cpu/decimal_adjust.hpp"
#include "platform/machine_fault.hpp"

namespace platform {

namespace {
constexpr std::uint8_t byte_at(std::uint64_t window, unsigned k) { return std::uint8_t(window >> (8 * k)); }
constexpr std::uint16_t word_at(std::uint64_t window, unsigned k) { return std::uint16_t(window >> (8 * k)); }

// The sixteen conditions of the conditional jumps, by the opcode's low nibble.
bool condition(std::uint16_t flags, unsigned code) {
    const bool cf = flags & flag::carry, zf = flags & flag::zero, sf = flags & flag::sign;
    const bool of = flags & flag::overflow, pf = flags & flag::parity;
    bool holds = false;
    switch ((code >> 1) & 7) {
    case 0: holds = of; break;
    case 1: holds = cf; break;
    case 2: holds = zf; break;
    case 3: holds = cf || zf; break;
    case 4: holds = sf; break;
    case 5: holds = pf; break;
    case 6: holds = sf != of; break;
    default: holds = zf || sf != of; break;
    }
    return (code & 1) ? !holds : holds;
}

// Runs `body` for bytes or words, as the instruction's w bit says.  (Bodies
// capture the operand by value: one captured by reference is kept in memory
// for every instruction.)
template <typename Body>
[[gnu::always_inline]] inline void by_width(bool word, Body&& body) {
    if (word) body.template operator()<std::uint16_t>();
    else body.template operator()<std::uint8_t>();
}

[[noreturn, gnu::cold, gnu::noinline]] void undefined_opcode(std::uint16_t cs, std::uint16_t ip, std::uint8_t opcode,
                                                             std::uint8_t modrm) {
    char text[96];
    std::snprintf(text, sizeof text, "the processor cannot execute %02X %02X at %04X:%04X", opcode, modrm, cs, ip);
    throw MachineFault(text);
}
}  // namespace

namespace {
// The address each r/m field adds up in memory forms (but the direct offset
// of mod 0, r/m 6): a base register, an index register or none (masked out),
// as offsets in the register file, and whether BP makes SS the segment.
struct AddressForm {
    std::uint8_t base_at = 0, index_at = 0;
    std::uint16_t index_mask = 0;
    bool stack = false;
};
constexpr std::array<AddressForm, 8> address_forms = [] {
    // by r/m: the base and index registers (8: none)
    constexpr std::uint8_t bases[8] = {3, 3, 5, 5, 6, 7, 5, 3}, indexes[8] = {6, 7, 6, 7, 8, 8, 8, 8};
    std::array<AddressForm, 8> table{};
    for (unsigned rm = 0; rm < 8; ++rm) {
        AddressForm& f = table[rm];
        f.base_at = std::uint8_t(2 * bases[rm]);
        f.index_at = std::uint8_t(2 * (indexes[rm] & 7));
        f.index_mask = indexes[rm] < 8 ? 0xFFFF : 0;
        f.stack = bases[rm] == 5;
    }
    return table;
}();
}  // namespace

// The length is the branch's, not a value worked out: the next
// instruction's fetch need not wait for it.
[[gnu::always_inline]] inline Cpu::Operand Cpu::register_operand(std::uint8_t modrm) {
    Operand op;
    op.is_register = true;
    op.length = 2;
    op.reg = std::uint8_t((modrm >> 3) & 7);
    op.rm = std::uint8_t(modrm & 7);
    return op;
}

[[gnu::always_inline]] inline Cpu::Operand Cpu::memory_operand(std::uint64_t window, const Prefixes& prefixes) {
    const std::uint8_t modrm = byte_at(window, 1);
    Operand op;
    op.reg = std::uint8_t((modrm >> 3) & 7);
    op.rm = std::uint8_t(modrm & 7);
    std::uint16_t displacement = 0;
    std::uint16_t offset = 0;
    std::uint16_t segment = regs_.ds;
    if (modrm < 0x40 && op.rm == 6) {  // a direct offset
        op.length = 4;
        offset = word_at(window, 2);
    } else {
        if (modrm >= 0x80) {
            op.length = 4;
            displacement = word_at(window, 2);
        } else if (modrm >= 0x40) {
            op.length = 3;
            displacement = std::uint16_t(std::int8_t(byte_at(window, 2)));
        } else {
            op.length = 2;
        }
        const AddressForm& form = address_forms[op.rm];
        offset = std::uint16_t(reg16_at(form.base_at) + (reg16_at(form.index_at) & form.index_mask) + displacement);
        if (form.stack) segment = regs_.ss;
    }
    op.segment = prefixes.segment_or(*this, segment);
    op.offset = offset;
    last_offset_ = offset;
    return op;
}

[[gnu::always_inline]] inline Cpu::Operand Cpu::decode_modrm(std::uint64_t window, const Prefixes& prefixes) {
    const std::uint8_t modrm = byte_at(window, 1);
    return modrm >= 0xC0 ? register_operand(modrm) : memory_operand(window, prefixes);
}

// `body` with the decoded operand, made once for the register form and once
// for the memory form: neither copy then looks again at which it has.  (The
// bodies are marked always_inline in GCC's own spelling: on a lambda it
// ignores the bracketed attribute, and the loop grown this large inlines
// no more of its own accord.)
template <typename Body>
[[gnu::always_inline]] inline std::uint16_t Cpu::with_operand(std::uint64_t window, const Prefixes& prefixes,
                                                              Body&& body) {
    const std::uint8_t modrm = byte_at(window, 1);
    if (modrm >= 0xC0) return body(register_operand(modrm));
    return body(memory_operand(window, prefixes));
}

template <std::uint8_t opcode>
[[gnu::always_inline]] inline std::uint16_t Cpu::alu_instruction(std::uint64_t window, const Prefixes& prefixes,
                                                        std::uint16_t opcode_ip) {
    constexpr unsigned operation = opcode >> 3, form = opcode & 7;
    if constexpr (form == 4) {
        const std::uint16_t next = to_next(opcode_ip, 2);
        regs_.set_al(operate<std::uint8_t>(operation, regs_.al(), byte_at(window, 1)));
        return next;
    } else if constexpr (form == 5) {
        const std::uint16_t next = to_next(opcode_ip, 3);
        regs_.ax = operate<std::uint16_t>(operation, regs_.ax, word_at(window, 1));
        return next;
    } else {
        return with_operand(window, prefixes, [this, opcode_ip](const Operand m) __attribute__((always_inline)) {
            const std::uint16_t next = to_next(opcode_ip, m.length);
            if constexpr (form == 0) {
                const auto r = operate<std::uint8_t>(operation, get8(m), reg8(m.reg));
                if constexpr (alu::writes_result(operation)) put8(m, r);
            } else if constexpr (form == 1) {
                const auto r = operate<std::uint16_t>(operation, get16(m), reg16(m.reg));
                if constexpr (alu::writes_result(operation)) put16(m, r);
            } else if constexpr (form == 2) {
                reg8(m.reg) = operate<std::uint8_t>(operation, reg8(m.reg), get8(m));
            } else {
                reg16(m.reg) = operate<std::uint16_t>(operation, reg16(m.reg), get16(m));
            }
            return next;
        });
    }
}

// Group 1: the ALU operation of the reg field on r/m and an immediate of
// type Immediate (a signed byte extends to a word).
template <typename T, typename Immediate>
[[gnu::always_inline]] inline std::uint16_t Cpu::immediate_alu_instruction(std::uint64_t window,
                                                                           const Prefixes& prefixes,
                                                                           std::uint16_t opcode_ip) {
    return with_operand(window, prefixes, [this, window, opcode_ip](const Operand m) __attribute__((always_inline)) {
        const T imm = T(Immediate(window >> (8 * m.length)));
        const std::uint16_t next = to_next(opcode_ip, m.length + sizeof(Immediate));
        const T r = operate<T>(m.reg, get<T>(m), imm);
        if (alu::writes_result(m.reg)) put<T>(m, r);
        return next;
    });
}

// MOV between r/m and the reg field's register: to r/m (88h, 89h) or from it
// (8Ah, 8Bh), bytes or words.
template <std::uint8_t opcode>
[[gnu::always_inline]] inline std::uint16_t Cpu::move_instruction(std::uint64_t window, const Prefixes& prefixes,
                                                                  std::uint16_t opcode_ip) {
    using T = std::conditional_t<bool(opcode & 1), std::uint16_t, std::uint8_t>;
    return with_operand(window, prefixes, [this, opcode_ip](const Operand m) __attribute__((always_inline)) {
        const std::uint16_t next = to_next(opcode_ip, m.length);
        if constexpr (opcode & 2) reg<T>(m.reg) = get<T>(m);
        else put<T>(m, reg<T>(m.reg));
        return next;
    });
}

// RET and RETF, with the immediate word (C2h, CAh) of stack they discard.
template <std::uint8_t opcode>
[[gnu::always_inline]] inline std::uint16_t Cpu::return_instruction(std::uint64_t window) {
    constexpr bool far = opcode & 0x08, discards = !(opcode & 1);
    const std::uint16_t ip = pop();
    if constexpr (far) regs_.cs = pop();
    if constexpr (discards) regs_.sp = std::uint16_t(regs_.sp + word_at(window, 1));
    return jump_near(ip);
}

// An instruction behind its prefixes: they are taken one by one, then the
// instruction sees them (the common unprefixed instruction never looks).
std::uint16_t Cpu::execute_prefixed(std::uint64_t window) {
    Prefixes prefixes;
    while (prefixes.take(byte_at(window, 0))) {
        regs_.ip = std::uint16_t(regs_.ip + 1);
        window = fetch_window();
    }
    return execute_opcode(window, prefixes, regs_.ip);
}

// IP stands at the opcode; `opcode_ip` holds the same (in a register, not
// read back from the register file).
[[gnu::always_inline]] inline std::uint16_t Cpu::execute_opcode(std::uint64_t window, const Prefixes& prefixes,
                                                                std::uint16_t opcode_ip) {
    const std::uint8_t opcode = byte_at(window, 0);

    switch (opcode) {
    // The ALU instructions: operation in bits 3..5, form in bits 0..2; each
    // opcode its own case, so that neither needs deciding at run time.
#define KT_ALU_ROW(row)                                                      \
    case row + 0: return alu_instruction<row + 0>(window, prefixes, opcode_ip); \
    case row + 1: return alu_instruction<row + 1>(window, prefixes, opcode_ip); \
    case row + 2: return alu_instruction<row + 2>(window, prefixes, opcode_ip); \
    case row + 3: return alu_instruction<row + 3>(window, prefixes, opcode_ip); \
    case row + 4: return alu_instruction<row + 4>(window, prefixes, opcode_ip); \
    case row + 5: return alu_instruction<row + 5>(window, prefixes, opcode_ip);
    KT_ALU_ROW(0x00) KT_ALU_ROW(0x08) KT_ALU_ROW(0x10) KT_ALU_ROW(0x18)
    KT_ALU_ROW(0x20) KT_ALU_ROW(0x28) KT_ALU_ROW(0x30) KT_ALU_ROW(0x38)
#undef KT_ALU_ROW
    case 0x26: case 0x2E: case 0x36: case 0x3E: case 0xF0: case 0xF1: case 0xF2: case 0xF3:
        return execute_prefixed(window);
    case 0x06: case 0x0E: case 0x16: case 0x1E:  // push sreg
        to_next(opcode_ip, 1);
        push(sreg(opcode >> 3));
        return regs_.ip;
    case 0x07: case 0x0F: case 0x17: case 0x1F:  // pop sreg (0Fh pops CS)
        to_next(opcode_ip, 1);
        load_segment(opcode >> 3, pop());
        if (opcode == 0x0F) flush_prefetch();
        return regs_.ip;
    case 0x27: to_next(opcode_ip, 1); settle_flags(); decimal_adjust_after_addition(regs_); return regs_.ip;
    case 0x2F: to_next(opcode_ip, 1); settle_flags(); decimal_adjust_after_subtraction(regs_); return regs_.ip;
    case 0x37: to_next(opcode_ip, 1); settle_flags(); ascii_adjust_after_addition(regs_); return regs_.ip;
    case 0x3F: to_next(opcode_ip, 1); settle_flags(); ascii_adjust_after_subtraction(regs_); return regs_.ip;

    case 0x40: case 0x41: case 0x42: case 0x43: case 0x44: case 0x45: case 0x46: case 0x47:
        reg16(opcode) = status_.increment<std::uint16_t>(reg16(opcode), carry());
        return to_next(opcode_ip, 1);
    case 0x48: case 0x49: case 0x4A: case 0x4B: case 0x4C: case 0x4D: case 0x4E: case 0x4F:
        reg16(opcode) = status_.decrement<std::uint16_t>(reg16(opcode), carry());
        return to_next(opcode_ip, 1);
    case 0x50: case 0x51: case 0x52: case 0x53: case 0x54: case 0x55: case 0x56: case 0x57: {
        // PUSH SP pushes the value SP has after the decrement.
        const std::uint16_t next = to_next(opcode_ip, 1);
        regs_.sp = std::uint16_t(regs_.sp - 2);
        write16(regs_.ss, regs_.sp, reg16(opcode));
        return next;
    }
    case 0x58: case 0x59: case 0x5A: case 0x5B: case 0x5C: case 0x5D: case 0x5E: case 0x5F: {
        const std::uint16_t value = pop();
        reg16(opcode) = value;
        return to_next(opcode_ip, 1);
    }

    // 60h-6Fh decode as 70h-7Fh.
    case 0x60: case 0x61: case 0x62: case 0x63: case 0x64: case 0x65: case 0x66: case 0x67:
    case 0x68: case 0x69: case 0x6A: case 0x6B: case 0x6C: case 0x6D: case 0x6E: case 0x6F:
    case 0x70: case 0x71: case 0x72: case 0x73: case 0x74: case 0x75: case 0x76: case 0x77:
    case 0x78: case 0x79: case 0x7A: case 0x7B: case 0x7C: case 0x7D: case 0x7E: case 0x7F: {
        const std::uint16_t next = to_next(opcode_ip, 2);
        if (condition(flags(), opcode & 0x0F)) return jump_near(std::uint16_t(next + std::int8_t(byte_at(window, 1))));
        return next;
    }

    case 0x80: case 0x82: return immediate_alu_instruction<std::uint8_t, std::uint8_t>(window, prefixes, opcode_ip);
    case 0x81: return immediate_alu_instruction<std::uint16_t, std::uint16_t>(window, prefixes, opcode_ip);
    case 0x83: return immediate_alu_instruction<std::uint16_t, std::int8_t>(window, prefixes, opcode_ip);
    case 0x84: case 0x85: {  // test r/m, reg
        const Operand m = decode_modrm(window, prefixes);
        const std::uint16_t next = to_next(opcode_ip, m.length);
        by_width(opcode & 1, [this, m]<typename T>() { status_.logic<T>(T(get<T>(m) & reg<T>(m.reg))); });
        return next;
    }
    case 0x86: case 0x87: {  // xchg r/m, reg
        const Operand m = decode_modrm(window, prefixes);
        to_next(opcode_ip, m.length);
        by_width(opcode & 1, [this, m]<typename T>() {
            const T value = get<T>(m);
            put<T>(m, reg<T>(m.reg));
            reg<T>(m.reg) = value;
        });
        return regs_.ip;
    }
    case 0x88: return move_instruction<0x88>(window, prefixes, opcode_ip);
    case 0x89: return move_instruction<0x89>(window, prefixes, opcode_ip);
    case 0x8A: return move_instruction<0x8A>(window, prefixes, opcode_ip);
    case 0x8B: return move_instruction<0x8B>(window, prefixes, opcode_ip);
    case 0x8C: {  // mov r/m, sreg: the reg field's top bit is not decoded
        const Operand m = decode_modrm(window, prefixes);
        to_next(opcode_ip, m.length);
        put16(m, sreg(m.reg));
        return regs_.ip;
    }
    case 0x8D: {  // lea: with a register operand, the last offset the address unit made
        const Operand m = decode_modrm(window, prefixes);
        to_next(opcode_ip, m.length);
        reg16(m.reg) = m.is_register ? last_offset_ : m.offset;
        return regs_.ip;
    }
    case 0x8E: {
        const Operand m = decode_modrm(window, prefixes);
        to_next(opcode_ip, m.length);
        load_segment(m.reg, get16(m));
        if ((m.reg & 3) == 1) flush_prefetch();
        return regs_.ip;
    }
    case 0x8F: {  // pop r/m (every reg field)
        const Operand m = decode_modrm(window, prefixes);
        to_next(opcode_ip, m.length);
        put16(m, pop());
        return regs_.ip;
    }

    case 0x90: case 0x91: case 0x92: case 0x93: case 0x94: case 0x95: case 0x96: case 0x97: {
        to_next(opcode_ip, 1);
        const std::uint16_t value = reg16(opcode);
        reg16(opcode) = regs_.ax;
        regs_.ax = value;
        return regs_.ip;
    }
    case 0x98: to_next(opcode_ip, 1); regs_.ax = std::uint16_t(std::int8_t(regs_.al())); return regs_.ip;
    case 0x99: to_next(opcode_ip, 1); regs_.dx = (regs_.ax & 0x8000) ? 0xFFFF : 0; return regs_.ip;
    case 0x9A: {
        const std::uint16_t next = to_next(opcode_ip, 5);
        push_before_jump(regs_.cs);
        push_before_jump(next);
        return jump_far(word_at(window, 3), word_at(window, 1));
    }
    case 0x9B: to_next(opcode_ip, 1); return regs_.ip;  // wait: no coprocessor drives TEST
    case 0x9C: to_next(opcode_ip, 1); push(flags()); return regs_.ip;
    case 0x9D: to_next(opcode_ip, 1); popf(pop()); return regs_.ip;
    case 0x9E:
        to_next(opcode_ip, 1);
        alu::set_status(flags(), flag::sign | flag::zero | flag::auxiliary | flag::parity | flag::carry,
                        std::uint16_t(regs_.ah() & (flag::sign | flag::zero | flag::auxiliary | flag::parity |
                                                    flag::carry)));
        return regs_.ip;
    case 0x9F: to_next(opcode_ip, 1); regs_.set_ah(std::uint8_t(flags())); return regs_.ip;

    case 0xA0: case 0xA1: case 0xA2: case 0xA3: {  // mov between the accumulator and a direct offset
        to_next(opcode_ip, 3);
        const std::uint16_t segment = prefixes.segment_or(*this, regs_.ds), offset = word_at(window, 1);
        switch (opcode) {
        case 0xA0: regs_.set_al(read8(segment, offset)); break;
        case 0xA1: regs_.ax = read16(segment, offset); break;
        case 0xA2: write8(segment, offset, regs_.al()); break;
        default: write16(segment, offset, regs_.ax); break;
        }
        return regs_.ip;
    }
    case 0xA4: case 0xA5: case 0xA6: case 0xA7: case 0xAA: case 0xAB: case 0xAC: case 0xAD: case 0xAE: case 0xAF:
        to_next(opcode_ip, 1);
        // Interrupted between iterations, the instruction resumes at its last prefix only.
        string_instruction(opcode, prefixes, std::uint16_t(opcode_ip - (prefixes.any ? 1 : 0)));
        return regs_.ip;
    case 0xA8:
        to_next(opcode_ip, 2);
        status_.logic<std::uint8_t>(std::uint8_t(regs_.al() & byte_at(window, 1)));
        return regs_.ip;
    case 0xA9:
        to_next(opcode_ip, 3);
        status_.logic<std::uint16_t>(std::uint16_t(regs_.ax & word_at(window, 1)));
        return regs_.ip;
    case 0xB0: case 0xB1: case 0xB2: case 0xB3: case 0xB4: case 0xB5: case 0xB6: case 0xB7:
        reg8(opcode) = byte_at(window, 1);
        return to_next(opcode_ip, 2);
    case 0xB8: case 0xB9: case 0xBA: case 0xBB: case 0xBC: case 0xBD: case 0xBE: case 0xBF:
        reg16(opcode) = word_at(window, 1);
        return to_next(opcode_ip, 3);

    // C0h-C3h: near returns (C0h and C1h as C2h and C3h); C8h-CBh: far returns.
    case 0xC0: case 0xC2: return return_instruction<0xC2>(window);
    case 0xC1: case 0xC3: return return_instruction<0xC3>(window);
    case 0xC8: case 0xCA: return return_instruction<0xCA>(window);
    case 0xC9: case 0xCB: return return_instruction<0xCB>(window);
    case 0xC4: case 0xC5: {  // les, lds
        const Operand m = decode_modrm(window, prefixes);
        to_next(opcode_ip, m.length);
        const std::uint16_t segment = m.is_register ? prefixes.segment_or(*this, regs_.ds) : m.segment;
        const std::uint16_t offset = m.is_register ? last_offset_ : m.offset;
        reg16(m.reg) = read16(segment, offset);
        (opcode == 0xC4 ? regs_.es : regs_.ds) = read16(segment, std::uint16_t(offset + 2));
        return regs_.ip;
    }
    case 0xC6: case 0xC7: {  // mov r/m, imm (every reg field)
        const Operand m = decode_modrm(window, prefixes);
        by_width(opcode & 1, [this, m, window, opcode_ip]<typename T>() {
            const T imm = T(window >> (8 * m.length));
            to_next(opcode_ip, m.length + sizeof(T));
            put<T>(m, imm);
        });
        return regs_.ip;
    }
    case 0xCC: to_next(opcode_ip, 1); interrupt(3); return regs_.ip;
    case 0xCD: to_next(opcode_ip, 2); interrupt(byte_at(window, 1)); return regs_.ip;
    case 0xCE:
        to_next(opcode_ip, 1);
        if (flags() & flag::overflow) interrupt(4);
        return regs_.ip;
    case 0xCF: to_next(opcode_ip, 1); iret(); return regs_.ip;

    case 0xD0: case 0xD1: case 0xD2: case 0xD3: {
        const Operand m = decode_modrm(window, prefixes);
        to_next(opcode_ip, m.length);
        group2(m, opcode & 1, (opcode & 2) ? regs_.cl() : 1);
        return regs_.ip;
    }
    case 0xD4:
        to_next(opcode_ip, 2);
        settle_flags();
        if (!ascii_adjust_after_multiply(regs_, byte_at(window, 1))) divide_error();
        return regs_.ip;
    case 0xD5:
        to_next(opcode_ip, 2);
        settle_flags();
        ascii_adjust_before_division(regs_, byte_at(window, 1));
        return regs_.ip;
    case 0xD6: to_next(opcode_ip, 1); regs_.set_al(carry() ? 0xFF : 0x00); return regs_.ip;
    case 0xD7:
        to_next(opcode_ip, 1);
        regs_.set_al(read8(prefixes.segment_or(*this, regs_.ds), std::uint16_t(regs_.bx + regs_.al())));
        return regs_.ip;
    case 0xD8: case 0xD9: case 0xDA: case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF:
        // A coprocessor instruction: the address is computed for a coprocessor that is not there.
        to_next(opcode_ip, decode_modrm(window, prefixes).length);
        return regs_.ip;

    case 0xE0: case 0xE1: case 0xE2: {  // loopnz, loopz, loop
        const std::uint16_t next = to_next(opcode_ip, 2);
        regs_.cx = std::uint16_t(regs_.cx - 1);
        if (regs_.cx != 0 && (opcode == 0xE2 || bool(flags() & flag::zero) == (opcode == 0xE1)))
            return jump_near(std::uint16_t(next + std::int8_t(byte_at(window, 1))));
        return next;
    }
    case 0xE3: {
        const std::uint16_t next = to_next(opcode_ip, 2);
        if (regs_.cx == 0) return jump_near(std::uint16_t(next + std::int8_t(byte_at(window, 1))));
        return next;
    }
    case 0xE4: case 0xE5: case 0xEC: case 0xED: {
        to_next(opcode_ip, (opcode & 0x08) ? 1 : 2);
        const std::uint16_t port = (opcode & 0x08) ? regs_.dx : byte_at(window, 1);
        if (opcode & 1) {
            const std::uint8_t low = host().port_in(port);
            regs_.ax = std::uint16_t(low | host().port_in(std::uint16_t(port + 1)) << 8);
        } else {
            regs_.set_al(host().port_in(port));
        }
        return regs_.ip;
    }
    case 0xE6: case 0xE7: case 0xEE: case 0xEF: {
        to_next(opcode_ip, (opcode & 0x08) ? 1 : 2);
        const std::uint16_t port = (opcode & 0x08) ? regs_.dx : byte_at(window, 1);
        host().port_out(port, regs_.al());
        if (opcode & 1) host().port_out(std::uint16_t(port + 1), regs_.ah());
        return regs_.ip;
    }
    case 0xE8: {
        const std::uint16_t next = to_next(opcode_ip, 3);
        push_before_jump(next);
        return jump_near(std::uint16_t(next + word_at(window, 1)));
    }
    case 0xE9:
        return jump_near(std::uint16_t(opcode_ip + 3 + word_at(window, 1)));
    case 0xEA:
        return jump_far(word_at(window, 3), word_at(window, 1));
    case 0xEB:
        return jump_near(std::uint16_t(opcode_ip + 2 + std::int8_t(byte_at(window, 1))));

    case 0xF4: to_next(opcode_ip, 1); host().halt(); return regs_.ip;
    case 0xF5: to_next(opcode_ip, 1); flags() ^= flag::carry; return regs_.ip;
    case 0xF6: case 0xF7: {
        const Operand m = decode_modrm(window, prefixes);
        group3(m, opcode & 1, prefixes, window);
        return regs_.ip;
    }
    case 0xF8: case 0xF9: case 0xFA: case 0xFB: case 0xFC: case 0xFD: {  // clc stc cli sti cld std
        to_next(opcode_ip, 1);
        static constexpr std::uint16_t by_pair[] = {flag::carry, flag::interrupt, flag::direction};
        const std::uint16_t mask = by_pair[(opcode >> 1) & 3];
        alu::set_status(flags(), mask, (opcode & 1) ? mask : 0);
        return regs_.ip;
    }
    case 0xFE: {
        if (byte_at(window, 1) == host_escape_modrm && !prefixes.any) {
            to_next(opcode_ip, host_escape_size);
            host().host_routine(word_at(window, 2));
            return regs_.ip;
        }
        const Operand m = decode_modrm(window, prefixes);
        if (m.reg > 1) {
            settle_flags();
            undefined_opcode(regs_.cs, opcode_ip, opcode, byte_at(window, 1));
        }
        to_next(opcode_ip, m.length);
        put8(m, m.reg == 0 ? status_.increment<std::uint8_t>(get8(m), carry()) : status_.decrement<std::uint8_t>(get8(m), carry()));
        return regs_.ip;
    }
    case 0xFF: {
        const Operand m = decode_modrm(window, prefixes);
        to_next(opcode_ip, m.length);
        switch (m.reg) {
        case 0: put16(m, status_.increment<std::uint16_t>(get16(m), carry())); return regs_.ip;
        case 1: put16(m, status_.decrement<std::uint16_t>(get16(m), carry())); return regs_.ip;
        case 2: {
            const std::uint16_t target = get16(m);
            push_before_jump(regs_.ip);
            return jump_near(target);
        }
        case 4: return jump_near(get16(m));
        case 3: case 5: {  // far call and jump through a pointer in memory
            const std::uint16_t segment = m.is_register ? prefixes.segment_or(*this, regs_.ds) : m.segment;
            const std::uint16_t offset = m.is_register ? last_offset_ : m.offset;
            const std::uint16_t target_ip = read16(segment, offset);
            const std::uint16_t target_cs = read16(segment, std::uint16_t(offset + 2));
            if (m.reg == 3) {
                push_before_jump(regs_.cs);
                push_before_jump(regs_.ip);
            }
            jump_far(target_cs, target_ip);
            return regs_.ip;
        }
        default: {  // push r/m (reg 7 as 6); PUSH SP pushes the decremented value
            regs_.sp = std::uint16_t(regs_.sp - 2);
            write16(regs_.ss, regs_.sp, get16(m));
            return regs_.ip;
        }
        }
    }
    default:
        break;
    }
    settle_flags();
    undefined_opcode(regs_.cs, opcode_ip, opcode, byte_at(window, 1));
}

// The loop and the single instruction share one body, inlined into each:
// a call per instruction would cost more than most instructions do.
[[gnu::always_inline]] inline std::uint16_t Cpu::execute_inline(std::uint64_t window, std::uint16_t ip) {
    // (Prefixes that stand still: a local would be stored for every instruction.)
    static constexpr Prefixes none;
    ++instructions_;
    return execute_opcode(window, none, ip);
}

void Cpu::execute() {
    [[maybe_unused]] const std::uint16_t ip = execute_inline(fetch_window(), regs_.ip);
    assert(ip == regs_.ip);
    settle_flags();
}

void Cpu::run() {
    flush_prefetch();
    if (attention_) boundary();
    schedule_event();
    std::uint16_t ip = regs_.ip;
    for (;;) {
        // Memory holds the bytes the queue would: prefetched bytes that a
        // store has changed raise attention, and the look-up below then
        // executes the instructions that see them, one by one, through the
        // queue.
        ip = execute_inline(memory_.read64(regs_.cs, ip), ip);
        assert(ip == regs_.ip);
        while (instructions_ >= event_at_) [[unlikely]] {
            if (take_stop()) return settle_flags();
            if (instructions_ >= poll_at_) {
                set_poll_interval(poll_interval_);
                host().poll();
            }
            if (attention_) boundary();
            schedule_event();
            const bool stale = attention_ & attention::queue;
            if (stale) execute();
            ip = regs_.ip;  // where an interrupt or the instruction went
            if (!stale) break;
        }
    }
}

void Cpu::step() {
    if (attention_) boundary();
    execute();
}

}  // namespace platform

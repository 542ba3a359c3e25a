/*
 * Appends 8086 instruction bytes to one growing buffer and leaves jump distances and label offsets
 * to be filled in at the end. A label is an index into a table of positions, and its entry stays
 * -1 until `place` records the buffer's size at that moment. An instruction that names a label
 * emits a zero field and a fixup record, so a label may be used before or after it is placed.
 * `finish` then patches those fields, so each label used must be placed by then.
 */
#include "compiler/x86_emitter.hpp"

#include <string>

namespace compiler {

namespace {
std::uint8_t r(Reg16 reg) { return std::uint8_t(reg); }
// `mod` fills bits 7-6, `reg` bits 5-3 and `rm` bits 2-0: mov cx, bx has mod 3, reg 3, rm 1, which
// gives D9h.
std::uint8_t modrm(std::uint8_t mod, std::uint8_t reg, std::uint8_t rm) { return std::uint8_t(mod << 6 | reg << 3 | rm); }

// The r/m field of [base + disp8].
std::uint8_t base_rm(Reg16 base) {
    // Address codes differ from register numbers: SI is register 6 but r/m 4.
    switch (base) {
    case Reg16::si: return 4;
    case Reg16::di: return 5;
    case Reg16::bx: return 7;
    default: throw std::invalid_argument("only SI, DI and BX address memory here");
    }
}
}  // namespace

// Opposite conditions are neighbours that differ in the lowest bit: less is 12, greater_equal 13.
Condition inverse(Condition c) { return Condition(std::uint8_t(c) ^ 1); }

Label Emitter::new_label() {
    label_positions_.push_back(-1);
    return {std::uint32_t(label_positions_.size() - 1)};
}

void Emitter::place(Label label) {
    if (label_positions_.at(label.id) >= 0) throw std::logic_error("a label is placed twice");
    // Counted from the start of the buffer, without the origin.
    label_positions_[label.id] = std::int64_t(code_.size());
}

bool Emitter::placed(Label label) const { return label_positions_.at(label.id) >= 0; }

void Emitter::word(std::uint16_t w) {
    code_.push_back(std::uint8_t(w));
    code_.push_back(std::uint8_t(w >> 8));
}

void Emitter::modrm_direct(std::uint8_t opcode, Reg16 reg, std::uint16_t address) {
    byte(opcode);
    // With mod 0, r/m 6 means a plain 16-bit address follows, not [bp].
    byte(modrm(0, r(reg), 6));
    word(address);
}

void Emitter::mov(Reg16 to, std::uint16_t immediate) {
    byte(std::uint8_t(0xB8 + r(to)));
    word(immediate);
}

void Emitter::mov(Reg16 to, Reg16 from) {
    // Opcode 89h writes its reg field into r/m, so the source goes in the middle bits.
    byte(0x89);
    byte(modrm(3, r(from), r(to)));
}

void Emitter::load(Reg16 to, std::uint16_t address) {
    // AX has its own opcode without a ModR/M byte, which saves one byte.
    if (to == Reg16::ax) {
        byte(0xA1);
        word(address);
        return;
    }
    modrm_direct(0x8B, to, address);
}

void Emitter::store(std::uint16_t address, Reg16 from) {
    if (from == Reg16::ax) {
        byte(0xA3);
        word(address);
        return;
    }
    modrm_direct(0x89, from, address);
}

void Emitter::store_immediate(std::uint16_t address, std::uint16_t value) {
    byte(0xC7);
    byte(modrm(0, 0, 6));
    word(address);
    word(value);
}

void Emitter::modrm_indirect(std::uint8_t opcode, Reg16 reg, Reg16 base, std::int8_t displacement) {
    byte(opcode);
    if (displacement == 0) {
        byte(modrm(0, r(reg), base_rm(base)));
        return;
    }
    byte(modrm(1, r(reg), base_rm(base)));
    byte(std::uint8_t(displacement));
}

void Emitter::load_indirect(Reg16 to, Reg16 base, std::int8_t displacement) {
    modrm_indirect(0x8B, to, base, displacement);
}

void Emitter::store_indirect(Reg16 base, std::int8_t displacement, Reg16 from) {
    modrm_indirect(0x89, from, base, displacement);
}

void Emitter::alu(Alu op, Reg16 to, Reg16 from) {
    byte(std::uint8_t(std::uint8_t(op) << 3 | 0x01));  // op r/m16, r16
    byte(modrm(3, r(from), r(to)));
}

void Emitter::alu(Alu op, Reg16 to, std::uint16_t immediate) {
    // Read as signed so that FFFFh counts as -1 and fits one byte, while 0080h is 128 and needs a
    // full word.
    const auto value = std::int16_t(immediate);
    if (value >= -128 && value <= 127) {  // the sign-extended byte form
        byte(0x83);
        byte(modrm(3, std::uint8_t(op), r(to)));
        byte(std::uint8_t(value));
        return;
    }
    if (to == Reg16::ax) {
        byte(std::uint8_t(std::uint8_t(op) << 3 | 0x05));
        word(immediate);
        return;
    }
    byte(0x81);
    byte(modrm(3, std::uint8_t(op), r(to)));
    word(immediate);
}

void Emitter::alu_memory(Alu op, Reg16 to, std::uint16_t address) {
    modrm_direct(std::uint8_t(std::uint8_t(op) << 3 | 0x03), to, address);
}

void Emitter::push(Reg16 reg) { byte(std::uint8_t(0x50 + r(reg))); }
void Emitter::pop(Reg16 reg) { byte(std::uint8_t(0x58 + r(reg))); }

// The F7h group on a register; `operation` is the reg field (2 NOT, 3 NEG, 5 IMUL, 7 IDIV).
void Emitter::unary_group(std::uint8_t operation, Reg16 reg) {
    byte(0xF7);
    byte(modrm(3, operation, r(reg)));
}

void Emitter::imul(Reg16 reg) { unary_group(5, reg); }
void Emitter::idiv(Reg16 reg) { unary_group(7, reg); }
void Emitter::neg(Reg16 reg) { unary_group(3, reg); }
void Emitter::not_(Reg16 reg) { unary_group(2, reg); }

void Emitter::inc(Reg16 reg) { byte(std::uint8_t(0x40 + r(reg))); }
void Emitter::dec(Reg16 reg) { byte(std::uint8_t(0x48 + r(reg))); }
void Emitter::cwd() { byte(0x99); }
void Emitter::into() { byte(0xCE); }
void Emitter::ret() { byte(0xC3); }

void Emitter::int_(std::uint8_t number) {
    byte(0xCD);
    byte(number);
}

void Emitter::word_of(Label label) {
    // The position is taken before the placeholder is emitted, so it points at the field itself.
    fixups_.push_back({code_.size(), label, FixupKind::absolute16});
    word(0);
}

void Emitter::jmp(Label target) {
    byte(0xE9);
    fixups_.push_back({code_.size(), target, FixupKind::rel16});
    word(0);
}

void Emitter::call(Label target) {
    byte(0xE8);
    fixups_.push_back({code_.size(), target, FixupKind::rel16});
    word(0);
}

void Emitter::jcc_short(Condition c, Label target) {
    byte(std::uint8_t(0x70 + std::uint8_t(c)));
    fixups_.push_back({code_.size(), target, FixupKind::rel8});
    byte(0);
}

void Emitter::jcc(Condition c, Label target) {
    // The opposite condition skips three bytes, E9h and its 16-bit distance; for equal this gives
    // 75 03 E9 and the distance.
    byte(std::uint8_t(0x70 + std::uint8_t(inverse(c))));
    byte(3);  // over the near jump
    jmp(target);
}

std::vector<std::uint8_t> Emitter::finish() const {
    // Patching a copy leaves the buffer and the fixups as they were.
    std::vector<std::uint8_t> out = code_;
    for (const Fixup& f : fixups_) {
        const std::int64_t target = label_positions_.at(f.label.id);
        if (target < 0) throw std::logic_error("a jump to a label that was never placed");
        switch (f.kind) {
        case FixupKind::rel8: {
            // Distances count from the byte after the field: a field at 11 and a target at 4 give
            // 4 - 12 = -8, stored as F8h.
            const std::int64_t distance = target - std::int64_t(f.at + 1);
            if (distance < -128 || distance > 127) throw std::logic_error("a short jump out of reach");
            out[f.at] = std::uint8_t(distance);
            break;
        }
        case FixupKind::rel16: {
            // Kept modulo 65536, as IP is 16 bits wide, so a backward distance of -5 becomes
            // FFFBh.
            const auto distance = std::uint16_t(target - std::int64_t(f.at + 2));
            out[f.at] = std::uint8_t(distance);
            out[f.at + 1] = std::uint8_t(distance >> 8);
            break;
        }
        case FixupKind::absolute16: {
            // Only absolute offsets need the origin; in a relative distance it cancels out. Origin
            // 0100h and position 20h give 0120h.
            const auto offset = std::uint16_t(origin_ + target);
            out[f.at] = std::uint8_t(offset);
            out[f.at + 1] = std::uint8_t(offset >> 8);
            break;
        }
        }
    }
    return out;
}

}  // namespace compiler

#pragma once
// An 8086 machine-code emitter: the instruction forms compiled BASIC needs,
// labels, and the fixups that fill in jump distances and code offsets once
// the labels are placed.  Code is laid out for the program's code segment,
// where the first byte emitted lies at `origin`.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace compiler {

enum class Reg16 : std::uint8_t { ax = 0, cx = 1, dx = 2, bx = 3, sp = 4, bp = 5, si = 6, di = 7 };

// The 16-bit operations that share the 00h-38h opcode rows: ADD OR ADC SBB AND SUB XOR CMP.
enum class Alu : std::uint8_t { add = 0, or_ = 1, adc = 2, sbb = 3, and_ = 4, sub = 5, xor_ = 6, cmp = 7 };

// Condition codes in the order of the 70h-7Fh row.
enum class Condition : std::uint8_t {
    overflow = 0, no_overflow, below, above_equal, equal, not_equal, below_equal, above,
    sign, no_sign, parity, no_parity, less, greater_equal, less_equal, greater,
};
Condition inverse(Condition c);

struct Label {
    std::uint32_t id = 0;
};

class Emitter {
public:
    explicit Emitter(std::uint16_t origin) : origin_(origin) {}

    Label new_label();
    void place(Label label);
    bool placed(Label label) const;
    // The code-segment offset of the next byte.
    std::uint16_t here() const { return std::uint16_t(origin_ + code_.size()); }

    void mov(Reg16 to, std::uint16_t immediate);
    void mov(Reg16 to, Reg16 from);
    void load(Reg16 to, std::uint16_t address);   // mov reg, [address]
    void store(std::uint16_t address, Reg16 from);  // mov [address], reg
    void store_immediate(std::uint16_t address, std::uint16_t value);  // mov word [address], imm
    void load_indirect(Reg16 to, Reg16 base, std::int8_t displacement);  // mov reg, [base+disp]: base si, di or bx
    void store_indirect(Reg16 base, std::int8_t displacement, Reg16 from);
    void alu(Alu op, Reg16 to, Reg16 from);
    void alu(Alu op, Reg16 to, std::uint16_t immediate);
    void alu_memory(Alu op, Reg16 to, std::uint16_t address);  // op reg, [address]
    void push(Reg16 r);
    void pop(Reg16 r);
    void imul(Reg16 r);  // DX:AX := AX * r
    void idiv(Reg16 r);  // AX, DX := DX:AX / r
    void neg(Reg16 r);
    void not_(Reg16 r);
    void inc(Reg16 r);
    void dec(Reg16 r);
    void cwd();
    void into();
    void ret();
    void int_(std::uint8_t number);
    void byte(std::uint8_t b) { code_.push_back(b); }
    void word(std::uint16_t w);
    void bytes(std::span<const std::uint8_t> b) { code_.insert(code_.end(), b.begin(), b.end()); }
    void word_of(Label label);  // the code offset of `label`, as an inline operand

    void jmp(Label target);                    // near, rel16
    void call(Label target);                   // near, rel16
    void jcc_short(Condition c, Label target);  // rel8; the target must be within reach
    // A conditional jump to anywhere: the opposite condition hops over a near jump.
    void jcc(Condition c, Label target);

    // Resolves every fixup; fails if a label was never placed or a short jump is out of reach.
    std::vector<std::uint8_t> finish() const;

private:
    enum class FixupKind { rel8, rel16, absolute16 };
    struct Fixup {
        std::size_t at;  // position of the field in code_
        Label label;
        FixupKind kind;
    };
    void modrm_direct(std::uint8_t opcode, Reg16 reg, std::uint16_t address);
    void unary_group(std::uint8_t operation, Reg16 reg);
    void modrm_indirect(std::uint8_t opcode, Reg16 reg, Reg16 base, std::int8_t displacement);

    std::uint16_t origin_;
    std::vector<std::uint8_t> code_;
    std::vector<std::int64_t> label_positions_;  // -1 while not placed
    std::vector<Fixup> fixups_;
};

}  // namespace compiler

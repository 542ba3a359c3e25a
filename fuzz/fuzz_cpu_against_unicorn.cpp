// Random sequences of documented instructions (ALU, moves, stack, shifts,
// multiplications, string instructions with prefixes, jumps and loops)
// run on the core and on Unicorn in 16-bit mode, compared after every
// instruction on what both define: the registers, the flags the 8086
// defines for that instruction, and the data the program can touch.
//
// What a later processor does differently is kept out of the sequences:
// shift counts stay below 32, no PUSH SP, no division, no word access at
// offset FFFFh (address registers are masked before each use).
#include <unicorn/unicorn.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/cpu/cpu.hpp"
#include "platform/cpu/bare_host.hpp"

namespace {
constexpr std::uint16_t code_start = 0x0100;  // in segment 0
constexpr std::uint16_t data_segs[] = {0x1000, 0x1800, 0x2000};  // DS, ES, SS
constexpr std::uint32_t data_bytes = 0x3000;  // what masked addresses, displacements and the stack reach

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t word() { return std::uint16_t(byte() | byte() << 8); }
    bool done() const { return at_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct Instruction {
    std::vector<std::uint8_t> bytes;
    std::uint16_t defined_flags;  // the status flags both define afterwards
    bool jump = false;            // a jump whose target is placed later
    bool group_start = false;     // the first of a group (masks and the instruction they prepare)
};

constexpr std::uint16_t all_status = platform::flag::status;
constexpr std::uint16_t no_af = all_status & ~platform::flag::auxiliary;
constexpr std::uint16_t only_co = platform::flag::carry | platform::flag::overflow;
// An instruction that writes no flag: what the last one left is compared.
constexpr std::uint16_t keeps_flags = 0xFFFF;

// A ModR/M byte whose memory form uses only masked registers; `reg` in bits 3..5.
std::vector<Instruction> with_memory_operand(Input& in, std::uint8_t opcode, std::uint8_t reg, bool imm8,
                                             bool imm16, std::uint16_t flags) {
    std::vector<Instruction> out;
    const std::uint8_t mod = in.byte() % 3, rm = in.byte() & 7;
    // and the r/m's address registers with 0FFFh first
    static constexpr std::uint8_t uses[8][2] = {{3, 6}, {3, 7}, {5, 6}, {5, 7}, {6, 8}, {7, 8}, {5, 8}, {3, 8}};
    for (const std::uint8_t r : uses[rm])
        if (r < 8 && !(mod == 0 && rm == 6)) out.push_back({{0x81, std::uint8_t(0xE0 | r), 0xFF, 0x0F}, no_af});
    Instruction i{{opcode, std::uint8_t(mod << 6 | (reg & 7) << 3 | rm)}, flags};
    if (mod == 0 && rm == 6) {
        const std::uint16_t offset = in.word() & 0x0FFF;
        i.bytes.push_back(std::uint8_t(offset)), i.bytes.push_back(std::uint8_t(offset >> 8));
    } else if (mod == 1) {
        // not negative: a masked register below it would reach offset FFFFh
        i.bytes.push_back(in.byte() & 0x7F);
    } else if (mod == 2) {
        const std::uint16_t disp = in.word() & 0x0FFF;
        i.bytes.push_back(std::uint8_t(disp)), i.bytes.push_back(std::uint8_t(disp >> 8));
    }
    if (imm8) i.bytes.push_back(in.byte());
    if (imm16) i.bytes.push_back(in.byte()), i.bytes.push_back(in.byte());
    out.push_back(i);
    return out;
}

// A register operand other than SP as the destination.
std::uint8_t register_rm(Input& in, bool word) {
    std::uint8_t r = in.byte() & 7;
    if (word && r == 4) r = 0;
    return std::uint8_t(0xC0 | r);
}

std::vector<Instruction> next_instruction(Input& in) {
    const std::uint8_t pick = in.byte() % 16;
    const std::uint8_t op = in.byte() & 7;
    const bool word = in.byte() & 1;
    const bool memory = in.byte() & 1;
    const std::uint16_t alu_flags = (op == 1 || op == 4 || op == 6) ? no_af : all_status;
    switch (pick) {
    case 0: case 1:  // ALU r/m, reg or reg, r/m
        if (memory) return with_memory_operand(in, std::uint8_t(op << 3 | (in.byte() & 2) | word), in.byte() & 7 & (word ? 3 : 7), false, false, alu_flags);
        return {{{std::uint8_t(op << 3 | 2 | word), std::uint8_t(register_rm(in, word) & 0xC7 | (in.byte() & 3) << 3)}, alu_flags}};
    case 2:  // ALU with an immediate
        if (memory) return with_memory_operand(in, word ? 0x81 : 0x80, op, !word, word, alu_flags);
        return {{{std::uint8_t(word ? 0x83 : 0x80), std::uint8_t(register_rm(in, word) | op << 3), in.byte()}, alu_flags}};
    case 3:  // mov
        if (memory) return with_memory_operand(in, std::uint8_t(0x88 | (in.byte() & 2) | word), in.byte() & 3, false, false, keeps_flags);
        return {{{std::uint8_t(0xB8 | (in.byte() & 3)), in.byte(), in.byte()}, keeps_flags}};
    case 4: {  // inc, dec, push, pop of AX..BX, BP, SI, DI
        const auto opcode = std::uint8_t(0x40 | (in.byte() & 0x18) | (op == 4 ? 5 : op));
        return {{{opcode}, opcode < 0x50 ? all_status : keeps_flags}};
    }
    case 5: {  // shifts and rotates by 1 or by CL below 32
        const std::uint8_t kind = op == 6 ? 4 : op;
        const bool by_cl = in.byte() & 1;
        std::vector<Instruction> out;
        if (by_cl) out.push_back({{0x80, 0xE1, std::uint8_t(word ? 0x0F : 0x07)}, no_af});  // a count below the width
        const std::uint16_t flags = kind < 4 ? (by_cl ? platform::flag::carry : only_co) : (by_cl ? no_af & ~platform::flag::overflow : no_af);
        const std::uint8_t opcode = std::uint8_t(0xD0 | (by_cl ? 2 : 0) | word);
        if (memory) {
            auto m = with_memory_operand(in, opcode, kind, false, false, flags);
            out.insert(out.end(), m.begin(), m.end());
        } else {
            out.push_back({{opcode, std::uint8_t(register_rm(in, word) | kind << 3)}, flags});
        }
        // A rotate by CL leaves OF undefined, and by 0 changes no flag: both defined then.
        return out;
    }
    case 6:  // mul, imul, not, neg
        if (op < 2) return {{{std::uint8_t(0xF6 | word), std::uint8_t(0xE0 | (op << 3) | (in.byte() & 7))}, only_co}};
        if (op == 2) return {{{std::uint8_t(0xF6 | word), std::uint8_t(register_rm(in, word) | 2 << 3)}, keeps_flags}};
        return {{{std::uint8_t(0xF6 | word), std::uint8_t(register_rm(in, word) | 3 << 3)}, all_status}};
    case 7: {  // string instructions, maybe repeated, maybe with a segment override
        std::vector<Instruction> out = {{{0x81, 0xE6, 0xFF, 0x0F}, no_af}, {{0x81, 0xE7, 0xFF, 0x0F}, no_af},
                                        {{0x83, 0xE1, 0x0F}, no_af}};
        static constexpr std::uint8_t strings[] = {0xA4, 0xA6, 0xAA, 0xAC, 0xAE};
        Instruction s{{}, keeps_flags};
        if (in.byte() & 1) s.bytes.push_back(std::uint8_t(0x26 | (in.byte() & 3) << 3));
        if (const std::uint8_t rep = in.byte() % 3; rep) s.bytes.push_back(std::uint8_t(0xF1 + rep));
        const std::uint8_t string = strings[in.byte() % 5];
        if (string == 0xA6 || string == 0xAE) s.defined_flags = all_status;
        s.bytes.push_back(std::uint8_t(string | word));
        out.push_back(s);
        return out;
    }
    case 8:  // flags
        return {{{std::array<std::uint8_t, 6>{0xF5, 0xF8, 0xF9, 0xFC, 0xFD, 0x9E}[in.byte() % 6]}, all_status}};
    case 9:  // cbw, cwd, xchg
        return {{{std::array<std::uint8_t, 3>{0x98, 0x99, 0x93}[in.byte() % 3]}, keeps_flags}};
    case 10:  // test, xchg with memory
        if (memory) return with_memory_operand(in, std::uint8_t((op & 1 ? 0x86 : 0x84) | word), in.byte() & 3, false, false, no_af);
        if (word) return {{{0xA9, in.byte(), in.byte()}, no_af}};
        return {{{0xA8, in.byte()}, no_af}};
    default:  // jumps are placed by the caller
        return {};
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    // The program: instructions, with conditional jumps, JMP and LOOP to
    // earlier or later instruction starts within reach, and HLT at the end.
    std::vector<Instruction> program;
    std::vector<std::uint8_t> jump_choices;
    while (!in.done() && program.size() < 200) {
        auto next = next_instruction(in);
        if (next.empty()) {
            program.push_back({{0x90, 0x90}, keeps_flags, true, true});  // a jump, its target below
            jump_choices.push_back(in.byte());
            jump_choices.push_back(in.byte());
            continue;
        }
        next.front().group_start = true;
        program.insert(program.end(), next.begin(), next.end());
        // A later jump or flag-reading instruction must not see flags one of
        // the two leaves undefined: add ah, 0 defines them all again (and
        // flags that a group's masks left undefined too).
        if (std::any_of(next.begin(), next.end(), [](const Instruction& i) { return i.defined_flags != all_status; }))
            program.push_back({{0x80, 0xC4, 0x00}, all_status});
    }
    std::vector<std::uint16_t> starts;
    std::uint16_t at = code_start;
    for (const auto& i : program) starts.push_back(at), at = std::uint16_t(at + i.bytes.size());
    const std::uint16_t end = at;
    std::size_t jump = 0;
    for (std::size_t k = 0; k < program.size(); ++k) {
        if (!program[k].jump) continue;
        const std::uint8_t kind = jump_choices[jump++], target_pick = jump_choices[jump++];
        // Only to the start of a group: an instruction is never reached without its masks.
        std::size_t target = target_pick % program.size();
        while (!program[target].group_start) target = (target + 1) % program.size();
        const int distance = int(starts[target]) - int(starts[k] + 2);
        const std::uint8_t opcode = kind % 3 == 0 ? 0xEB : kind % 3 == 1 ? std::uint8_t(0x70 | (kind >> 4)) : 0xE2;
        if (distance >= -128 && distance <= 127) program[k].bytes = {opcode, std::uint8_t(std::int8_t(distance))};
    }
    std::vector<std::uint8_t> code;
    for (const auto& i : program) code.insert(code.end(), i.bytes.begin(), i.bytes.end());
    code.push_back(0xF4);

    // The same machine twice.
    auto memory = std::make_unique<platform::Memory>();
    uc_engine* uc = nullptr;
    if (uc_open(UC_ARCH_X86, UC_MODE_16, &uc) != UC_ERR_OK) std::abort();
    uc_mem_map(uc, 0, 0x100000, UC_PROT_ALL);
    memory->write_block(0, code_start, code);
    uc_mem_write(uc, code_start, code.data(), code.size());
    for (std::uint32_t k = 0; k < data_bytes; ++k) {
        const auto value = std::uint8_t(k * 131 + (k >> 8));
        for (const std::uint16_t seg : data_segs) {
            memory->write8(platform::linear(seg, std::uint16_t(k)), value);
            uc_mem_write(uc, platform::linear(seg, std::uint16_t(k)), &value, 1);
        }
    }
    platform::Registers regs;
    regs.ds = data_segs[0], regs.es = data_segs[1], regs.ss = data_segs[2];
    regs.sp = 0x2000, regs.ip = code_start;  // 2,000 steps push or pop at most 4,000 bytes
    regs.ax = 0x1234, regs.bx = 0x0123, regs.cx = 5, regs.dx = 0x8001, regs.si = 0x10, regs.di = 0x20, regs.bp = 0x30;
    regs.flags = platform::flag::fixed_ones;
    struct Pair {
        int uc_id;
        std::uint16_t platform::Registers::*field;
        const char* name;
    };
    static constexpr Pair pairs[] = {
        {UC_X86_REG_AX, &platform::Registers::ax, "ax"}, {UC_X86_REG_BX, &platform::Registers::bx, "bx"},
        {UC_X86_REG_CX, &platform::Registers::cx, "cx"}, {UC_X86_REG_DX, &platform::Registers::dx, "dx"},
        {UC_X86_REG_SI, &platform::Registers::si, "si"}, {UC_X86_REG_DI, &platform::Registers::di, "di"},
        {UC_X86_REG_BP, &platform::Registers::bp, "bp"}, {UC_X86_REG_SP, &platform::Registers::sp, "sp"},
        {UC_X86_REG_DS, &platform::Registers::ds, "ds"}, {UC_X86_REG_ES, &platform::Registers::es, "es"},
        {UC_X86_REG_SS, &platform::Registers::ss, "ss"}, {UC_X86_REG_CS, &platform::Registers::cs, "cs"},
        {UC_X86_REG_IP, &platform::Registers::ip, "ip"}};
    for (const Pair& p : pairs) {
        const std::uint64_t value = regs.*p.field;
        uc_reg_write(uc, p.uc_id, &value);
    }
    const std::uint64_t initial_flags = 0x0002;
    uc_reg_write(uc, UC_X86_REG_EFLAGS, &initial_flags);

    class QuietHost final : public platform::BareCpuHost {
    public:
        void host_routine(platform::HostEntryId) override { std::abort(); }
    } host;
    platform::Cpu cpu(*memory, regs, host);

    // On a difference: the instruction's bytes, then abort.
    const auto differ = [&](std::uint16_t ip) {
        std::fprintf(stderr, "the instruction:");
        for (std::uint16_t k = 0; k < 8; ++k) std::fprintf(stderr, " %02X", memory->read8(0, std::uint16_t(ip + k)));
        std::fprintf(stderr, "\nthe program:");
        for (const std::uint8_t b : code) std::fprintf(stderr, " %02X", b);
        std::fprintf(stderr, "\n");
        std::abort();
    };
    std::uint16_t defined = all_status;
    std::vector<std::uint8_t> theirs(data_bytes);
    for (int step = 0; step < 2000 && regs.ip != end; ++step) {
        const std::uint16_t ip = regs.ip;
        std::size_t index = 0;
        while (index + 1 < starts.size() && starts[index + 1] <= ip) ++index;
        if (!program.empty() && ip < end && program[index].defined_flags != keeps_flags)
            defined = program[index].defined_flags;
        cpu.step();
        // Unicorn may stop a repeated instruction after each iteration.
        const auto& bytes = program.empty() || ip >= end ? std::vector<std::uint8_t>{} : program[index].bytes;
        const bool repeated = std::find(bytes.begin(), bytes.end(), 0xF3) != bytes.end() ||
                              std::find(bytes.begin(), bytes.end(), 0xF2) != bytes.end();
        for (std::uint64_t their_ip = ip, iterations = 0; iterations == 0 || (repeated && their_ip == ip && iterations < 20);
             ++iterations) {
            if (uc_emu_start(uc, ip, 0xFFFFF, 0, 1) != UC_ERR_OK) std::abort();
            uc_reg_read(uc, UC_X86_REG_IP, &their_ip);
        }
        for (const Pair& p : pairs) {
            std::uint64_t value = 0;
            uc_reg_read(uc, p.uc_id, &value);
            if (std::uint16_t(value) != regs.*p.field) {
                std::fprintf(stderr, "after the instruction at %04X: %s is %04X, Unicorn has %04X\n", ip, p.name,
                             regs.*p.field, unsigned(std::uint16_t(value)));
                differ(ip);
            }
        }
        std::uint64_t their_flags = 0;
        uc_reg_read(uc, UC_X86_REG_EFLAGS, &their_flags);
        const std::uint16_t mask = std::uint16_t(defined | platform::flag::direction);
        if ((their_flags & mask) != (regs.flags & mask)) {
            std::fprintf(stderr, "after the instruction at %04X: flags %04X, Unicorn has %04X (compared %04X)\n", ip,
                         regs.flags, unsigned(their_flags), mask);
            differ(ip);
        }
        for (const std::uint16_t seg : data_segs) {
            uc_mem_read(uc, platform::linear(seg, 0), theirs.data(), theirs.size());
            if (std::memcmp(memory->contiguous_bytes(seg, 0, data_bytes), theirs.data(), data_bytes) != 0) {
                std::fprintf(stderr, "after the instruction at %04X: data in segment %04X differ\n", ip, seg);
                differ(ip);
            }
        }
    }
    uc_close(uc);
    return 0;
}

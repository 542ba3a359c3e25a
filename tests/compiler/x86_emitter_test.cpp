// The emitter's encodings, each checked against what nasm assembles from
// the same instruction.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "compiler/x86_emitter.hpp"
#include "support/nasm.hpp"

namespace {

using compiler::Alu;
using compiler::Condition;
using compiler::Emitter;
using compiler::Reg16;

// Assembles the reference text in 16-bit mode, from the same origin, 0x21A, that the emitters
// below are given. The table pairs such a text with calls on an Emitter, and the two byte
// sequences must be equal in full. The shared origin matters for words that hold a label's
// address: with different origins they would differ even where the instructions agree. Labels are
// settled in finish(), so forward references and the refusals of the last test show up there.
std::vector<std::uint8_t> nasm(const std::string& source) {
    return test_support::assemble("bits 16\norg 0x21A\n" + source + "\n");
}

struct Case {
    const char* assembly;
    std::function<void(Emitter&)> emit;
};

TEST(X86Emitter, EncodingsMatchNasm) {
    // "strict" keeps nasm from choosing the immediate's size itself, so these rows pin down the
    // emitter's own choice: a value that a sign-extended byte can hold takes the byte form, as 5
    // and 0xFFFF (-1) do, while 300 and 0x1000 need a word.
    const Case cases[] = {
        {"mov ax, 0x1234", [](Emitter& e) { e.mov(Reg16::ax, 0x1234); }},
        {"mov si, 0x03D0", [](Emitter& e) { e.mov(Reg16::si, 0x03D0); }},
        {"mov bx, dx", [](Emitter& e) { e.mov(Reg16::bx, Reg16::dx); }},
        {"mov ax, [0x0400]", [](Emitter& e) { e.load(Reg16::ax, 0x0400); }},
        {"mov dx, [0x0402]", [](Emitter& e) { e.load(Reg16::dx, 0x0402); }},
        {"mov [0x0024], ax", [](Emitter& e) { e.store(0x0024, Reg16::ax); }},
        {"mov [0x0010], sp", [](Emitter& e) { e.store(0x0010, Reg16::sp); }},
        {"mov word [0x002C], 6", [](Emitter& e) { e.store_immediate(0x002C, 6); }},
        {"mov ax, [si]", [](Emitter& e) { e.load_indirect(Reg16::ax, Reg16::si, 0); }},
        {"mov dx, [si+2]", [](Emitter& e) { e.load_indirect(Reg16::dx, Reg16::si, 2); }},
        {"mov [si], ax", [](Emitter& e) { e.store_indirect(Reg16::si, 0, Reg16::ax); }},
        {"mov [bx+2], dx", [](Emitter& e) { e.store_indirect(Reg16::bx, 2, Reg16::dx); }},
        {"add ax, bx", [](Emitter& e) { e.alu(Alu::add, Reg16::ax, Reg16::bx); }},
        {"sub ax, cx", [](Emitter& e) { e.alu(Alu::sub, Reg16::ax, Reg16::cx); }},
        {"cmp ax, bx", [](Emitter& e) { e.alu(Alu::cmp, Reg16::ax, Reg16::bx); }},
        {"xor ax, bx", [](Emitter& e) { e.alu(Alu::xor_, Reg16::ax, Reg16::bx); }},
        {"and ax, bx", [](Emitter& e) { e.alu(Alu::and_, Reg16::ax, Reg16::bx); }},
        {"or ax, ax", [](Emitter& e) { e.alu(Alu::or_, Reg16::ax, Reg16::ax); }},
        {"add ax, strict word 0x1000", [](Emitter& e) { e.alu(Alu::add, Reg16::ax, 0x1000); }},
        {"add ax, strict byte 5", [](Emitter& e) { e.alu(Alu::add, Reg16::ax, 5); }},
        {"cmp bx, strict byte -1", [](Emitter& e) { e.alu(Alu::cmp, Reg16::bx, 0xFFFF); }},
        {"cmp cx, strict word 300", [](Emitter& e) { e.alu(Alu::cmp, Reg16::cx, 300); }},
        {"add ax, [0x03D2]", [](Emitter& e) { e.alu_memory(Alu::add, Reg16::ax, 0x03D2); }},
        {"cmp ax, [0x03D4]", [](Emitter& e) { e.alu_memory(Alu::cmp, Reg16::ax, 0x03D4); }},
        {"push ax\npush si\npop bx\npop di", [](Emitter& e) {
             e.push(Reg16::ax);
             e.push(Reg16::si);
             e.pop(Reg16::bx);
             e.pop(Reg16::di);
         }},
        {"imul bx\nidiv cx\nneg ax\nnot ax\ninc ax\ndec bx\ncwd\ninto\nret", [](Emitter& e) {
             e.imul(Reg16::bx);
             e.idiv(Reg16::cx);
             e.neg(Reg16::ax);
             e.not_(Reg16::ax);
             e.inc(Reg16::ax);
             e.dec(Reg16::bx);
             e.cwd();
             e.into();
             e.ret();
         }},
        {"int 0x62\ndb 0x38", [](Emitter& e) {
             e.int_(0x62);
             // A raw data byte behind the interrupt: compiled code calls a library service this
             // way, with the service number directly after int 0x62.
             e.byte(0x38);
         }},
        {"back: jmp near back\njmp near ahead\ncall back\nahead: dw ahead", [](Emitter& e) {
             // Covers both directions and an absolute address. Three instructions of three bytes
             // each put "ahead" at 0x21A + 9 = 0x223, which is the word stored there, while the
             // jumps and the call hold distances from the instruction that follows them.
             const auto back = e.new_label(), ahead = e.new_label();
             e.place(back);
             e.jmp(back);
             e.jmp(ahead);
             e.call(back);
             e.place(ahead);
             e.word_of(ahead);
         }},
        {"top: jl short top\njge short done\njz short skip\njmp near done\nskip:\ndone:", [](Emitter& e) {
             const auto top = e.new_label(), done = e.new_label();
             e.place(top);
             e.jcc_short(Condition::less, top);
             e.jcc_short(Condition::greater_equal, done);
             // The processor's 16-bit base instruction set has just short conditional jumps, so
             // the far-reaching form is the opposite condition skipping over a near jump:
             // not_equal becomes jz across three bytes, then jmp near.
             e.jcc(Condition::not_equal, done);
             e.place(done);
         }},
    };
    // A new emitter for each case puts its first byte at the origin again, as in the nasm text.
    for (const Case& c : cases) {
        Emitter e(0x21A);
        c.emit(e);
        EXPECT_EQ(e.finish(), nasm(c.assembly)) << c.assembly;
    }
}

// Both mistakes must surface in finish(): an exception from an earlier call would escape
// EXPECT_THROW and fail the test.
TEST(X86Emitter, RefusesWhatCannotBeEncoded) {
    Emitter far(0x21A);
    const auto target = far.new_label();
    far.jcc_short(Condition::equal, target);
    // A short jump reaches at most 127 bytes forward, so 200 filler bytes put the target out of
    // range.
    for (int k = 0; k < 200; ++k) far.byte(0x90);
    far.place(target);
    EXPECT_THROW(far.finish(), std::logic_error);

    Emitter unplaced(0x21A);
    // The label is created and used but never placed, so the jump has no address to be resolved
    // to.
    unplaced.jmp(unplaced.new_label());
    EXPECT_THROW(unplaced.finish(), std::logic_error);
}

}  // namespace

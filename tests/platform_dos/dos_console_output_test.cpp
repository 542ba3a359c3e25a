// Console output of a run of bytes in one step, against the calls it stands for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform_dos/dos_client.hpp"
#include "support/interrupt_hook.hpp"

using platform::Machine;

namespace {
// Everything the two ways of printing are compared on. The bytes below the stack belong to it
// because an interrupt writes its return frame there, and a program can read what is left of it.
struct Outcome {
    std::string transcript, screen;
    std::vector<std::uint16_t> registers;
    std::vector<std::uint8_t> below_stack;
};

Outcome outcome_of(Machine& machine) {
    Outcome o;
    o.transcript.assign(machine.transcript().begin(), machine.transcript().end());
    // Eight rows of 40 columns are enough for the test text, including its line break and its
    // wrap.
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 40; ++column) o.screen += char(machine.text_console().char_at(row, column));
    const auto& r = machine.regs();
    o.registers = test_support::register_words(r);
    // The buffer is sized first, as its length is what tells read_block how much to fetch.
    o.below_stack.resize(16);
    machine.memory().read_block(r.ss, std::uint16_t(r.sp - 16), o.below_stack);
    return o;
}

// Registers and a stack as a program has them before it prints.
void prepare(Machine& machine) {
    auto& r = machine.regs();
    r.ss = machine.dos().shell_psp();
    r.sp = 0x0400;
    r.ax = 0x1234;
    r.bx = 0x5678;
    r.dx = 0x9ABC;
    // Carry, sign and overflow are set as well, so a flag lost on the way shows up in the
    // comparison.
    r.flags = 0x0A83;  // some flags set, IF among them
    // A known pattern gives both machines the same start, and any byte that a frame writes stands
    // out from it.
    machine.memory().fill(r.ss, std::uint16_t(r.sp - 16), 16, 0xAA);
}
}  // namespace

TEST(DosConsoleOutput, ARunInPlaceLeavesWhatItsCallsOneByOneLeave) {
    const std::string text = "Run\r\nof bytes\b\x07 that wraps past the fortieth column of a line";
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());

    Machine by_calls;
    prepare(by_calls);
    for (const std::uint8_t c : bytes) {
        // Only AH and DL are loaded, as a program would do it. AL, BX and DH keep their values
        // from prepare() unless DOS changes them, and the run in one step must leave the same.
        by_calls.regs().set_ah(0x02);
        by_calls.regs().set_dl(c);
        by_calls.call_interrupt(0x21);
    }
    Machine in_place;
    prepare(in_place);
    // Read just before the run, so that the difference leaves out what starting the machine took.
    const std::uint64_t instructions_before = in_place.instructions_executed();
    ASSERT_TRUE(in_place.dos().console_output_in_place(bytes));

    const Outcome expected = outcome_of(by_calls), got = outcome_of(in_place);
    // The transcript takes the raw bytes, backspace and bell included, so it equals the text
    // itself, while the screen shows only their effect.
    EXPECT_EQ(got.transcript, text);
    EXPECT_EQ(got.screen, expected.screen);
    EXPECT_EQ(got.registers, expected.registers);
    EXPECT_EQ(got.below_stack, expected.below_stack) << "the calls' frame below the stack";
    EXPECT_EQ(in_place.instructions_executed() - instructions_before, 2 * text.size())
        << "each call's escape and IRET";
    EXPECT_EQ(in_place.speaker().events().size(), 1u) << "the bell rang";
}

// A refusal must come before the first byte is printed. The caller can then fall back to single
// calls without printing anything twice, which is why the transcript has to be empty in both
// cases.
TEST(DosConsoleOutput, AHookedVectorOrAPendingInterruptRefusesTheRun) {
    const std::uint8_t text[] = {'x', 'y'};
    {
        Machine machine;
        prepare(machine);
        // Even a handler that does nothing counts: once the vector is changed, one step can no
        // longer stand for the calls.
        test_support::hook_interrupt(machine, 0x21, 0x00FC, [](Machine&) {});
        EXPECT_FALSE(machine.dos().console_output_in_place(text)) << "a program's handler sees every call";
        EXPECT_TRUE(machine.transcript().empty());
    }
    {
        Machine machine;
        prepare(machine);
        // prepare() has set the interrupt flag, so the processor would take this request at once.
        machine.request_interrupt(0x0C);
        EXPECT_FALSE(machine.dos().console_output_in_place(text)) << "the interrupt comes in before the first call";
        EXPECT_TRUE(machine.transcript().empty());
    }
}

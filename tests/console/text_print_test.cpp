// PRINT of strings on the text screen, through DOS console output, and the line trace.
#include <gtest/gtest.h>

#include "runtime/console/screen_output.hpp"
#include "screen_program.hpp"
#include "support/interrupt_hook.hpp"

using namespace console_test;

// Prints strings, numbers and line traces in a ScreenProgram and compares the text rows, the
// transcript and the machine state with what is expected. String constants are created on the
// program's definition before run, and the bodies then print them. Cursor columns and registers
// are captured inside the body, because they belong to that moment of the run. One test performs
// the same body twice, with and without interrupt hooks, and compares the two outcomes field by
// field. The last one bypasses the BASIC calls and hands put_text a piece of stack memory.
TEST(TextPrint, StringsGoThroughTheConsoleWhichWrapsAndScrolls) {
    ScreenProgram program;
    const auto hello = basic::string_constant(program.definition, "Hello");
    const auto forty = basic::string_constant(program.definition, std::string(39, '-') + "|");
    // The backspace steps back onto the 'b', the bell prints nothing and 'c' replaces the 'b',
    // which leaves "ac". The literal is split because "\x07c" would be read as one longer hex
    // escape.
    const auto bell_and_back = basic::string_constant(program.definition, "ab\b\x07" "c");
    int column_after = 0;
    program.run([&](basic::Basic& b) {
        basic::cls(b);
        basic::locate(b, 2, 3);
        basic::print(b, hello);
        basic::print_comma(b);
        basic::print(b, hello);
        // The second Hello fills columns 15 to 19, so the cursor stands at 20.
        column_after = basic::pos(b);
        basic::locate(b, 3, 1);
        basic::print(b, forty);  // the 40th character moves the cursor to the next line
        // No locate is needed here: the full row 3 has already taken the cursor to row 4, column
        // 1.
        basic::print(b, bell_and_back);
        basic::locate(b, 8, 1);
        basic::print(b, hello);
        basic::print_newline(b);  // the bottom line scrolls the screen up
    });
    // The scroll at the end moved each line up by one, so the text printed on row 2 is now on row
    // 1, and Hello from row 8 is on row 7.
    EXPECT_EQ(program.row(1), "  Hello       Hello" + std::string(21, ' ')) << "the comma pads from column 8 to 15";
    EXPECT_EQ(program.row(2), std::string(39, '-') + "|");
    EXPECT_EQ(program.row(3), "ac" + std::string(38, ' '));
    EXPECT_EQ(program.row(7), "Hello" + std::string(35, ' '));
    EXPECT_EQ(program.row(8), std::string(40, ' '));
    EXPECT_EQ(column_after, 20);
    EXPECT_EQ(program.machine.speaker().events().size(), 1u) << "the bell rang";
    EXPECT_NE(program.palmtop.transcript().find("Hello\r\n"), std::string::npos) << "every byte is DOS console output";
}

TEST(TextPrint, TraceShowsTheLineNumberInBrackets) {
    struct Row {
        std::uint16_t line;
        std::string text;
    };
    // 65535 shows that the number is printed unsigned, and 0 that it is not left out.
    const Row rows[] = {{120, "[120]"}, {0, "[0]"}, {65535, "[65535]"}, {7, "[7]"}};
    for (const Row& row : rows) {
        ScreenProgram program;
        program.run([&](basic::Basic& b) {
            basic::cls(b);
            basic::trace_line(b, row.line);
            // The second call shows that a trace adds neither a blank nor a line end: 120 twice
            // gives "[120][120]".
            basic::trace_line(b, row.line);
        });
        EXPECT_EQ(program.row(1), row.text + row.text + std::string(40 - 2 * row.text.size(), ' ')) << row.line;
    }
}

// Unhooked, DOS takes a printed text's console calls at once and the video
// BIOS its cursor calls; hooked, each of them is a call the hook sees.  Both
// leave the same screen, cursor, transcript, registers and stack.
TEST(TextPrint, HooksOnDosAndTheVideoBiosSeeEveryCallAndChangeNothingElse) {
    struct Outcome {
        std::string rows, transcript;
        std::vector<std::uint8_t> below_stack;
        // The first copy is taken before csrlin and pos run, the second after both, so a
        // difference can be traced to the printing or to the cursor reads.
        platform::Registers regs_after_print, regs;
        int row = 0, column = 0;
        std::string hooked_output;  // DL of every function 02h call the DOS hook saw
        int hooked_video_calls = 0;
    };
    const auto run = [](bool hooked) {
        ScreenProgram program;
        // After the line end the 200 stars fill rows 4 to 8 exactly, and the last one makes the
        // screen scroll, so wrapping and scrolling are both covered.
        const auto text = basic::string_constant(program.definition, std::string("Abc\r\n") + std::string(200, '*'));
        Outcome outcome;
        program.run([&](basic::Basic& b) {
            auto& m = b.machine();
            basic::cls(b);
            // The hooks go in after cls, which keeps its calls out of the counts; the old vectors
            // are kept so they can be put back.
            const platform::FarPtr dos = m.vector(0x21), video = m.vector(0x10);
            if (hooked) {
                test_support::hook_interrupt(m, 0x21, 0x00FC, [&](platform::Machine& h) {
                    if (h.regs().ah() == 0x02) outcome.hooked_output += char(h.regs().dl());
                });
                test_support::hook_interrupt(m, 0x10, 0x00FD, [&](platform::Machine&) { ++outcome.hooked_video_calls; });
            }
            // Marks the 32 bytes below SP, so that whatever the calls leave there stands out and
            // can be compared between the two runs.
            m.memory().fill(m.regs().ss, std::uint16_t(m.regs().sp - 32), 32, 0xAA);
            basic::locate(b, 3, 7);
            basic::print(b, text);
            basic::print_comma(b);
            basic::print(b, basic::Real::integer(-42));
            basic::print_newline(b);
            outcome.regs_after_print = m.regs();
            outcome.row = basic::csrlin(b);
            outcome.column = basic::pos(b);
            outcome.regs = m.regs();
            // With the vectors restored before the body ends, calls made while the program
            // finishes are not recorded.
            m.set_vector(0x21, dos);
            m.set_vector(0x10, video);
            outcome.below_stack.resize(32);
            m.memory().read_block(outcome.regs.ss, std::uint16_t(outcome.regs.sp - 32), outcome.below_stack);
            for (int row = 1; row <= 8; ++row) outcome.rows += program.row(row);
            outcome.transcript = program.palmtop.transcript();
        });
        return outcome;
    };
    const Outcome direct = run(false), hooked = run(true);
    // The stars leave the cursor in column 1, so the comma adds 14 blanks to reach column 15; the
    // number is followed by one blank before the line end.
    const std::string printed = "Abc\r\n" + std::string(200, '*') + std::string(14, ' ') + "-42 \r\n";
    EXPECT_NE(direct.transcript.find(printed), std::string::npos);
    EXPECT_EQ(hooked.hooked_output, printed) << "the hook saw every character, in order";
    EXPECT_EQ(hooked.hooked_video_calls, 2 + 1 + 2) << "LOCATE reads and sets, the comma reads, CSRLIN and POS read";
    EXPECT_EQ(direct.rows, hooked.rows);
    EXPECT_EQ(direct.transcript, hooked.transcript);
    EXPECT_EQ(direct.below_stack, hooked.below_stack);
    EXPECT_EQ(direct.row, hooked.row);
    EXPECT_EQ(direct.column, hooked.column);
    using test_support::register_words;
    EXPECT_EQ(register_words(direct.regs_after_print), register_words(hooked.regs_after_print));
    EXPECT_EQ(register_words(direct.regs), register_words(hooked.regs));
}

// The console call writes its frame below the stack before DOS takes the
// characters: a text lying there is printed as it was, wherever it starts.
TEST(TextPrint, TextWhereTheConsoleCallLeavesItsFrameIsPrintedAsItWas) {
    // The 8 bytes start at these distances from SP: at -16 they end well below it, at -6 to -1
    // they lie across it, and at 0 they begin on it.
    for (const int from_sp : {-16, -9, -6, -3, -1, 0}) {
        ScreenProgram program;
        std::string printed;
        program.run([&](basic::Basic& b) {
            auto& m = b.machine();
            basic::cls(b);
            const auto at = std::uint16_t(m.regs().sp + from_sp);
            // The offset is cut to 16 bits, so the text stays within the stack segment.
            for (std::uint16_t k = 0; k < 8; ++k) m.memory().write8(m.regs().ss, std::uint16_t(at + k), 'A' + k);
            // The far pointer is given as offset, then segment; the length is passed along because
            // no end mark follows the text.
            runtime::console::put_text(program.palmtop.library.runtime(), {at, m.regs().ss}, 8);
            // Read inside the body, before anything printed at the program's end can change row 1.
            printed = program.row(1).substr(0, 8);
        });
        EXPECT_EQ(printed, "ABCDEFGH") << "text at SP" << from_sp;
    }
}

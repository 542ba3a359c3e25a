// Text in graphics mode: the library's own glyphs in 6x8 cells, its own
// cursor, control codes drawn as glyphs, no scrolling.
#include <gtest/gtest.h>

#include "platform/devices/font_6x8.hpp"
#include "screen_program.hpp"
#include "support/interrupt_hook.hpp"

using namespace console_test;

namespace {
// The dots of the cell at (row, column), both from 1, as 8 rows of 6.
std::vector<std::string> cell(const std::vector<std::string>& dots, int row, int column) {
    // Cells are 6 dots wide and 8 high, so the top left dot of a cell is at x = (column - 1) * 6,
    // y = (row - 1) * 8. Row 8, column 40 starts at (234, 56) and ends at the last dot, (239, 63).
    std::vector<std::string> rows;
    for (int y = 0; y < 8; ++y) rows.push_back(dots[std::size_t((row - 1) * 8 + y)].substr(std::size_t((column - 1) * 6), 6));
    return rows;
}

// Builds the expected picture of a character straight from the font, in the same form that cell()
// cuts from the screen. The font gives one byte per column with bit 0 as the top dot, so the bits
// are turned into rows here.
std::vector<std::string> glyph_cell(std::uint8_t code) {
    std::vector<std::string> rows(8, std::string(6, '.'));
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 8; ++y)
            if ((platform::glyph_cell_column(code, x) >> y) & 1) rows[std::size_t(y)][std::size_t(x)] = '#';
    return rows;
}
}  // namespace

TEST(GraphicsText, CharactersAreDrawnWithTheFontReplacingTheCell) {
    ScreenProgram program;
    // The hex escape ends before the underline, which is no hex digit, so the string has four
    // characters and fills columns 1 to 4.
    const auto text = basic::string_constant(program.definition, "A\r\x0A_");
    std::vector<std::string> dots;
    int column = 0;
    program.run([&](basic::Basic& b) {
        basic::screen(b, 1);
        basic::line(b, 0, 0, 23, 7);  // dots under the text, to be replaced
        basic::print(b, text);
        column = basic::pos(b);
        dots = ScreenProgram::dots(b.machine());
    });
    EXPECT_EQ(cell(dots, 1, 1), glyph_cell('A'));
    // This row is written out by hand because the comparison above takes both sides from the same
    // font. Bit 0 of 7E is clear and bit 0 of 11 is set, hence a blank, three dots and two blanks.
    EXPECT_EQ(cell(dots, 1, 1)[0], ".###..") << "A is 7E 11 11 11 7E with a clear sixth column";
    EXPECT_EQ(cell(dots, 1, 2), glyph_cell(0x0D)) << "CR is drawn, not obeyed";
    EXPECT_EQ(cell(dots, 1, 3), glyph_cell(0x0A));
    EXPECT_EQ(cell(dots, 1, 4), glyph_cell('_'));
    // Four characters from column 1 lead to column 5: CR and LF each moved the cursor on by one,
    // like any other glyph.
    EXPECT_EQ(column, 5);
}

TEST(GraphicsText, TwoUnderlinesJoinIntoOneLine) {
    ScreenProgram program;
    const auto text = basic::string_constant(program.definition, "__A");
    std::vector<std::string> dots;
    program.run([&](basic::Basic& b) {
        basic::screen(b, 1);
        basic::locate(b, 2, 1);
        basic::print(b, text);
        dots = ScreenProgram::dots(b.machine());
    });
    // Row 2 covers y 8 to 15, so this is its lowest line of dots. Each underline fills all six
    // columns of its cell, which gives 12 dots without a gap; the A has none at this height.
    EXPECT_EQ(dots[15].substr(0, 18), "############......");
    for (int y = 8; y < 16; ++y) EXPECT_EQ(dots[std::size_t(y)][17], '.') << "A leaves its sixth column clear, y " << y;
}

TEST(GraphicsText, TheCursorWrapsAfterColumn40AndRow8OverwritesItself) {
    ScreenProgram program;
    const auto ab = basic::string_constant(program.definition, "AB");
    const auto x = basic::string_constant(program.definition, "X");
    std::vector<std::pair<int, int>> seen;
    std::vector<std::string> dots;
    program.run([&](basic::Basic& b) {
        basic::screen(b, 1);
        // Column 40 is the last one, so the X is drawn there and the cursor goes straight on to
        // row 4, column 1.
        basic::locate(b, 3, 40);
        basic::print(b, x);
        seen.push_back({basic::csrlin(b), basic::pos(b)});
        basic::locate(b, 8, 40);
        // The A fills column 40 of row 8. With no row below, the cursor returns to column 1 of the
        // same row, where the B is drawn, and ends at column 2.
        basic::print(b, ab);
        seen.push_back({basic::csrlin(b), basic::pos(b)});
        // A newline on row 8 only takes the cursor back to column 1. It neither erases the B nor
        // scrolls, as the cell checks below show.
        basic::print_newline(b);
        seen.push_back({basic::csrlin(b), basic::pos(b)});
        dots = ScreenProgram::dots(b.machine());
    });
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{4, 1}, {8, 2}, {8, 1}}));
    EXPECT_EQ(cell(dots, 3, 40), glyph_cell('X'));
    EXPECT_EQ(cell(dots, 8, 40), glyph_cell('A'));
    EXPECT_EQ(cell(dots, 8, 1), glyph_cell('B')) << "the next character overwrites the start of row 8";
    EXPECT_EQ(cell(dots, 7, 1), glyph_cell(' ')) << "nothing scrolled";
}

// Unhooked, the BIOS takes a glyph's dot calls at once; hooked, every dot is
// a call the hook sees.  Both leave the same screen, registers and stack.
TEST(GraphicsText, AHookOnTheVideoBiosSeesEveryDotAndChangesNothingElse) {
    // Holds what one run leaves behind: display memory, the 32 bytes below the stack pointer, the
    // registers and the number of calls the hook saw.
    struct Outcome {
        std::vector<std::uint8_t> display, below_stack;
        platform::Registers regs;
        int hooked_calls = 0;
    };
    // Runs the same program with or without the hook. Everything else must stay the same in both
    // runs, or the comparisons at the end would show a difference that the hook did not cause.
    const auto run = [](bool hooked) {
        ScreenProgram program;
        const auto text = basic::string_constant(program.definition, "Ab_");
        Outcome outcome;
        program.run([&](basic::Basic& b) {
            auto& m = b.machine();
            basic::screen(b, 1);
            basic::line(b, 0, 0, 30, 7);
            // The BIOS vector is kept so that it can be put back after the print. The hook then
            // counts only calls made between its installation and that point.
            const platform::FarPtr bios = m.vector(0x10);
            if (hooked) test_support::hook_interrupt(m, 0x10, 0x00FD, [&](platform::Machine&) { ++outcome.hooked_calls; });
            // what earlier calls left below the stack goes: the print's own frames are seen
            m.memory().fill(m.regs().ss, std::uint16_t(m.regs().sp - 32), 32, 0xAA);
            basic::print(b, text);
            // The registers are copied straight after the print, and the stack block below is
            // found from this copy, so both belong to the same moment.
            outcome.regs = m.regs();
            m.set_vector(0x10, bios);
            outcome.display.resize(platform::Lcd::display_bytes);
            m.memory().read_block(platform::Lcd::display_segment, 0, outcome.display);
            outcome.below_stack.resize(32);
            m.memory().read_block(outcome.regs.ss, std::uint16_t(outcome.regs.sp - 32), outcome.below_stack);
        });
        return outcome;
    };
    const Outcome direct = run(false), hooked = run(true);
    // Three characters of 6 x 8 dots make 144 calls. Blank dots are written as well as set ones,
    // since a glyph replaces its whole cell.
    EXPECT_EQ(hooked.hooked_calls, 3 * 48);
    EXPECT_EQ(direct.display, hooked.display);
    // The fill with AAh before the print makes this meaningful: bytes the print did not touch are
    // equal in both runs, so a difference can only come from what it pushed.
    EXPECT_EQ(direct.below_stack, hooked.below_stack);
    EXPECT_EQ(test_support::register_words(direct.regs), test_support::register_words(hooked.regs));
}

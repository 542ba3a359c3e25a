// The text screen's cursor: print zones, TAB, LOCATE, CSRLIN/POS, CLS and SCREEN(row, col).
#include <gtest/gtest.h>

#include "platform/palmtop_bios/palmtop_bios.hpp"
#include "screen_program.hpp"

using namespace console_test;

namespace {
// Runs small BASIC bodies that move the text cursor, and checks where it lands and which cells
// were written. Each body goes through ScreenProgram, notes positions in captured variables while
// the program runs, and the expectations follow once run has returned. Place is a position counted
// from 1, as csrlin and pos give it, while write_at and the console's own cursor count from 0.
// Several tests first fill the screen with 'x', so that a written blank can be told from an
// untouched cell.
struct Place {
    int row = 0, column = 0;
    friend bool operator==(const Place&, const Place&) = default;
};
std::ostream& operator<<(std::ostream& out, const Place& p) { return out << p.row << "," << p.column; }

Place cursor(basic::Basic& b) { return {basic::csrlin(b), basic::pos(b)}; }

// Cells are written directly by position, counted from 0; the tests set the cursor with locate
// afterwards.
void fill_screen(platform::Machine& machine, char with) {
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 40; ++column) machine.text_console().write_at(row, column, std::uint8_t(with));
}
}  // namespace

TEST(TextCursor, PrintCommaPadsToColumn15OrEndsTheLine) {
    struct Row {
        int column;
        Place after;
        // Blanks written from the starting column on, 15 - column while the comma stays on the
        // line: 14 from column 1, 1 from column 14.
        int blanks;
    };
    // The zone edge lies between 14 and 15: from 14 one blank reaches column 15 of the same row,
    // from 15 on the cursor goes to row 3, column 1, with nothing written.
    const Row rows[] = {{1, {2, 15}, 14}, {14, {2, 15}, 1}, {15, {3, 1}, 0}, {27, {3, 1}, 0}, {40, {3, 1}, 0}};
    for (const Row& row : rows) {
        ScreenProgram program;
        Place after;
        program.run([&](basic::Basic& b) {
            fill_screen(b.machine(), 'x');
            basic::locate(b, 2, std::int16_t(row.column));
            basic::print_comma(b);
            after = cursor(b);
        });
        EXPECT_EQ(after, row.after) << "comma at column " << row.column;
        std::string expected(40, 'x');
        // For column 14 this replaces one 'x' at index 13; with 0 blanks the row must still be all
        // 'x'.
        expected.replace(std::size_t(row.column - 1), std::size_t(row.blanks), std::size_t(row.blanks), ' ');
        EXPECT_EQ(program.row(2), expected) << "comma at column " << row.column;
    }
}

TEST(TextCursor, TabWritesBlanksToTheColumnAndEndsTheLineWhenPast) {
    struct Row {
        int column, tab;
        Place after;
    };
    // TAB(0) and TAB(256) end up where TAB(1) does. TAB(50) from column 1 has 49 columns to go: 40
    // use up row 2 and 9 more lead to column 10 of row 3.
    const Row rows[] = {
        {1, 0, {2, 1}},  {1, 256, {2, 1}}, {1, 1, {2, 1}},  {3, 20, {2, 20}},
        {10, 5, {3, 5}}, {10, 10, {2, 10}}, {1, 50, {3, 10}},  // TAB(50) wraps: no reduction by the width
    };
    for (const Row& row : rows) {
        ScreenProgram program;
        Place after;
        program.run([&](basic::Basic& b) {
            fill_screen(b.machine(), 'x');
            basic::locate(b, 2, std::int16_t(row.column));
            basic::print_tab(b, std::int16_t(row.tab));
            after = cursor(b);
        });
        EXPECT_EQ(after, row.after) << "TAB(" << row.tab << ") at column " << row.column;
    }
    // The table checks only the cursor, so this run looks at the cells: TAB(5) from column 10
    // leaves row 2 alone and blanks columns 1 to 4 of row 3.
    ScreenProgram program;
    program.run([&](basic::Basic& b) {
        fill_screen(b.machine(), 'x');
        basic::locate(b, 2, 10);
        basic::print_tab(b, 5);
    });
    EXPECT_EQ(program.row(2), std::string(40, 'x')) << "the line end writes nothing on the old line";
    EXPECT_EQ(program.row(3), "    " + std::string(36, 'x'));
}

TEST(TextCursor, LocateMovesAndKeepsOmittedCoordinates) {
    ScreenProgram program;
    std::vector<Place> seen;
    program.run([&](basic::Basic& b) {
        // Starts in the last cell of the screen, a place that locate must reach without scrolling;
        // each later call then changes at most one coordinate of the previous place.
        basic::locate(b, 8, 40);
        seen.push_back(cursor(b));
        basic::locate(b, basic::omitted, basic::omitted);
        seen.push_back(cursor(b));
        basic::locate(b, 3, basic::omitted);
        seen.push_back(cursor(b));
        basic::locate(b, basic::omitted, 1);
        seen.push_back(cursor(b));
    });
    EXPECT_EQ(seen, (std::vector<Place>{{8, 40}, {8, 40}, {3, 40}, {3, 1}}));
    EXPECT_EQ(program.machine.text_console().cursor(), (platform::CursorPosition{2, 0})) << "the BIOS counts from 0";
}

TEST(TextCursor, ClsScrollsEverythingAwayAndHomesTheCursor) {
    ScreenProgram program;
    Place after;
    program.run([&](basic::Basic& b) {
        fill_screen(b.machine(), 'x');
        // Moves the cursor off the home position, so that 1,1 afterwards can only come from cls.
        basic::locate(b, 4, 7);
        basic::cls(b);
        after = cursor(b);
    });
    for (int row = 1; row <= 8; ++row) EXPECT_EQ(program.row(row), std::string(40, ' ')) << "row " << row;
    EXPECT_EQ(after, (Place{1, 1}));
}

TEST(TextCursor, ScreenFunctionReadsACellAndLeavesTheCursor) {
    ScreenProgram program;
    // The two results expected to be 0 start at -1, so a body that never ran cannot pass for a
    // correct read.
    int read = 0, outside = -1, in_graphics = -1;
    Place after;
    program.run([&](basic::Basic& b) {
        // Row 2, column 6 counted from 0 is the cell that screen_char reads as 3,7.
        b.machine().text_console().write_at(2, 6, 0xC4);
        basic::locate(b, 5, 9);
        read = basic::screen_char(b, 3, 7);
        after = cursor(b);
        outside = basic::screen_char(b, 9, 1);  // no range check: the BIOS has nothing there
        basic::screen(b, 1);
        in_graphics = basic::screen_char(b, 3, 7);
    });
    EXPECT_EQ(read, 0xC4);
    EXPECT_EQ(after, (Place{5, 9}));
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(in_graphics, 0);
}

TEST(TextCursor, CursorSwitchStoresTheShapeAndTellsTheBios) {
    ScreenProgram program;
    std::vector<int> shapes, bios;
    program.run([&](basic::Basic& b) {
        // 8000h has a low byte of 0, so it shows that the whole word is tested: a value other than
        // 0 stores shape 2, and 0 stores 0.
        for (std::uint16_t value : {1, 0, 0x8000}) {
            b.regs().ax = value;
            b.call(0x12);
            shapes.push_back(b.byte(wa::cursor_shape));
            bios.push_back(b.machine().palmtop_bios().cursor_state());
        }
    });
    EXPECT_EQ(shapes, (std::vector<int>{2, 0, 2}));
    EXPECT_EQ(bios, shapes);
}

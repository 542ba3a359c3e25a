// Graphics mode: SCREEN, PSET, POINT, LINE, CIRCLE, CLS and the graphics text cursor.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "platform/palmtop_bios/palmtop_bios.hpp"
#include "screen_program.hpp"

using namespace console_test;

namespace {
using Dots = std::vector<std::string>;
using DotSet = std::set<std::pair<int, int>>;

// Turns rows of '#' and other characters into a set of (x, y) pairs, so two drawings compare equal
// whatever order their dots were set in. The rows are indexed y first, but the pair holds x first,
// like the arguments of the drawing calls.
DotSet dot_set(const Dots& rows) {
    DotSet set;
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; x < int(rows[std::size_t(y)].size()); ++x)
            if (rows[std::size_t(y)][std::size_t(x)] == '#') set.insert({x, y});
    return set;
}

// Runs `draw` in graphics mode and returns the dots it leaves (program end
// goes back to text mode, which clears them).
Dots drawn(std::function<void(basic::Basic&)> draw) {
    // Each call builds its own program, so a drawing never meets dots left by an earlier one, and
    // one test can compare several drawings.
    ScreenProgram program;
    Dots dots;
    program.run([&](basic::Basic& b) {
        basic::screen(b, 1);
        draw(b);
        dots = ScreenProgram::dots(b.machine());
    });
    return dots;
}
}  // namespace

TEST(Graphics, ScreenOneTwiceKeepsTheDotsAndTheTextCursor) {
    ScreenProgram program;
    int row = 0, column = 0, dot = 0;
    program.run([&](basic::Basic& b) {
        basic::screen(b, 1);
        EXPECT_EQ(b.machine().lcd().mode(), platform::Lcd::Mode::graphics);
        basic::pset(b, 100, 30);
        basic::locate(b, 5, 7);
        // The second SCREEN 1 finds graphics mode already on. Had it cleared the display or homed
        // the cursor, POINT would give 0 and the position would not be row 5, column 7.
        basic::screen(b, 1);
        // The three values are read while the program runs, since its end switches back to text
        // mode, as the last check shows.
        row = basic::csrlin(b);
        column = basic::pos(b);
        dot = basic::point(b, 100, 30);
    });
    EXPECT_EQ(row, 5);
    EXPECT_EQ(column, 7);
    EXPECT_EQ(dot, 1);
    EXPECT_EQ(program.machine.lcd().mode(), platform::Lcd::Mode::text) << "program end leaves text mode on";
}

TEST(Graphics, PsetAndPointStayOnTheScreen) {
    struct Row {
        int x, y, colour, point;
    };
    // colour bit 0 only; off the screen nothing is written and POINT gives -1
    const Row rows[] = {{3, 4, 1, 1}, {3, 4, 3, 1}, {3, 4, 2, 0}, {239, 63, 1, 1}, {240, 0, 1, -1}, {-1, 5, 1, -1}, {5, 64, 1, -1}};
    // Colour 3 is binary 11, so bit 0 sets the dot; colour 2 is binary 10 and leaves it clear.
    // (239, 63) is the last dot of the 240 by 64 screen, and (240, 0) is the first one past the
    // right edge.
    for (const Row& row : rows) {
        int point = 0;
        const Dots dots = drawn([&](basic::Basic& b) {
            basic::pset(b, std::int16_t(row.x), std::int16_t(row.y), std::int16_t(row.colour));
            point = basic::point(b, std::int16_t(row.x), std::int16_t(row.y));
        });
        EXPECT_EQ(point, row.point) << row.x << "," << row.y << " colour " << row.colour;
        // This counts dots over the whole screen, so it also catches a write that lands elsewhere,
        // such as PSET(240, 0) running on into the start of the next row.
        EXPECT_EQ(ScreenProgram::set_dots(dots), row.point == 1 ? 1 : 0) << row.x << "," << row.y;
    }
}

TEST(Graphics, ColourZeroClearsADot) {
    const Dots dots = drawn([](basic::Basic& b) {
        // The line covers x 0 to 20 with both ends included. PSET takes out x 5 and the second
        // line x 10 to 12, which leaves runs of 5, 4 and 8 dots and a clear one at x 21.
        basic::line(b, 0, 10, 20, 10);
        basic::pset(b, 5, 10, 0);
        basic::line(b, 10, 10, 12, 10, 0);
    });
    EXPECT_EQ(dots[10].substr(0, 22), "#####.####...########.");
}

TEST(Graphics, TheFullDiagonalSetsOneDotPerColumnRoundingHalvesUp) {
    const Dots dots = drawn([](basic::Basic& b) { basic::line(b, 0, 0, 239, 63); });
    // The line is wider than it is high, so x moves on by one for each dot: 240 columns, 240 dots.
    EXPECT_EQ(ScreenProgram::set_dots(dots), 240);
    // the y step is taken whenever the error term is 0 or more: y = round(63 x / 239), halves up
    for (int x = 0; x < 240; ++x) {
        // Adding half the divisor before the integer division rounds to the nearest row. For x = 1
        // it is 365 / 478 = 0, for x = 2 it is 491 / 478 = 1.
        const int y = (2 * 63 * x + 239) / (2 * 239);
        EXPECT_EQ(dots[std::size_t(y)][std::size_t(x)], '#') << "x " << x;
    }
    EXPECT_EQ(drawn([](basic::Basic& b) { basic::line(b, 239, 63, 0, 0); }), dots) << "drawn from the smaller x";
}

TEST(Graphics, LinesOfOneDotVerticalSteepAndClipped) {
    // A line whose ends are the same point still sets that one dot.
    EXPECT_EQ(dot_set(drawn([](basic::Basic& b) { basic::line(b, 10, 5, 10, 5); })), (DotSet{{10, 5}}));

    // The expected dots run downwards while the line is drawn from y 20 up to y 5, so the order of
    // the end points must not matter. Both ends belong to the line, which makes 16 dots.
    DotSet vertical;
    for (int y = 5; y <= 20; ++y) vertical.insert({10, y});
    EXPECT_EQ(dot_set(drawn([](basic::Basic& b) { basic::line(b, 10, 20, 10, 5); })), vertical);

    // y-major: one dot per row, x stepping by rounding halves up
    const DotSet steep = dot_set(drawn([](basic::Basic& b) { basic::line(b, 0, 0, 5, 20); }));
    DotSet expected_steep;
    // Here y leads and x is rounded: y = 1 gives 30 / 40 = 0, and y = 2, exactly half a dot
    // across, gives 40 / 40 = 1.
    for (int y = 0; y <= 20; ++y) expected_steep.insert({(2 * 5 * y + 20) / 40, y});
    EXPECT_EQ(steep, expected_steep);

    // The part of the line from x 240 to 250 is dropped and does not reappear in another row; the
    // dots up to x 239 stay.
    DotSet clipped;
    for (int x = 230; x <= 239; ++x) clipped.insert({x, 10});
    EXPECT_EQ(dot_set(drawn([](basic::Basic& b) { basic::line(b, 230, 10, 250, 10); })), clipped);
    EXPECT_EQ(dot_set(drawn([](basic::Basic& b) { basic::line(b, -5, 3, -1, 3); })), DotSet{})
        << "negative coordinates are off the screen";
}

TEST(Graphics, CircleIsClippedDotByDot) {
    // With radius 10 around (100, 30) the circle spans x 90 to 110 and y 20 to 40. It lies wholly
    // on the screen and can serve as the reference for the clipped one below.
    const DotSet whole = dot_set(drawn([](basic::Basic& b) { basic::circle(b, 100, 30, 10); }));
    for (const auto& [x, y] : whole) {
        // Dots sit on whole coordinates, so their distance from the centre can only be near 10;
        // the tolerance allows for that rounding.
        EXPECT_NEAR(std::hypot(x - 100, y - 30), 10.0, 0.75) << x << "," << y;
    }
    EXPECT_TRUE(whole.count({110, 30}) && whole.count({90, 30}) && whole.count({100, 20}) && whole.count({100, 40}));
    for (const auto& [x, y] : whole) {
        // Mirroring left to right, mirroring top to bottom and swapping the two offsets together
        // produce all eight octants. For (110, 30) they ask for (90, 30), (110, 30) and (100, 40).
        EXPECT_TRUE(whole.count({200 - x, y}) && whole.count({x, 60 - y}) && whole.count({100 + (y - 30), 30 + (x - 100)}))
            << "eight-fold symmetry at " << x << "," << y;
    }

    // Keeps the dots right of and below the centre and moves the centre to (0, 0), so (110, 30)
    // becomes (10, 0). A circle drawn around the corner must show just these, with no dot moved by
    // the clipping.
    DotSet quarter;
    for (const auto& [x, y] : whole)
        if (x >= 100 && y >= 30) quarter.insert({x - 100, y - 30});
    EXPECT_EQ(dot_set(drawn([](basic::Basic& b) { basic::circle(b, 0, 0, 10); })), quarter);

    EXPECT_EQ(dot_set(drawn([](basic::Basic& b) { basic::circle(b, 50, 20, 0); })), (DotSet{{50, 20}}));
}

TEST(Graphics, ClsClearsTheDisplayMemoryAndAsksForARefresh) {
    ScreenProgram program;
    unsigned refreshes_before = 0, refreshes_after = 0;
    int row = 0, column = 0;
    const Dots dots = [&] {
        Dots seen;
        program.run([&](basic::Basic& b) {
            basic::screen(b, 1);
            basic::line(b, 0, 0, 239, 63);
            // The cursor is moved away from the top left first, so finding it at row 1, column 1
            // afterwards shows that CLS put it there.
            basic::locate(b, 6, 9);
            // The counter is read directly before and after CLS, so refreshes caused by SCREEN or
            // LINE do not count.
            refreshes_before = b.machine().palmtop_bios().refreshes();
            basic::cls(b);
            refreshes_after = b.machine().palmtop_bios().refreshes();
            row = basic::csrlin(b);
            column = basic::pos(b);
            seen = ScreenProgram::dots(b.machine());
        });
        return seen;
    }();
    EXPECT_EQ(ScreenProgram::set_dots(dots), 0);
    EXPECT_EQ(refreshes_after, refreshes_before + 1);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 1);
}

TEST(Graphics, TheTextCursorWrapsAfterColumn40AndStaysOnRow8) {
    ScreenProgram program;
    std::vector<std::pair<int, int>> seen;
    Dots dots;
    program.run([&](basic::Basic& b) {
        basic::screen(b, 1);
        basic::locate(b, 3, 1);
        basic::print_tab(b, 41);  // 40 blanks, the 40th in column 40
        seen.push_back({basic::csrlin(b), basic::pos(b)});
        // Row 8 covers y 56 to 63, so this diagonal lies entirely inside the row that the blanks
        // then overwrite.
        basic::line(b, 0, 56, 239, 63);  // dots in row 8
        basic::locate(b, 8, 1);
        basic::print_tab(b, 41);
        seen.push_back({basic::csrlin(b), basic::pos(b)});
        dots = ScreenProgram::dots(b.machine());
    });
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{4, 1}, {8, 1}}));
    // The count covers the whole screen: a scroll would have carried the dots up into row 7, where
    // no blank replaces them.
    EXPECT_EQ(ScreenProgram::set_dots(dots), 0) << "the blanks replaced everything in row 8; nothing scrolled";
}

#include "platform/devices/text_console.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/devices/speaker.hpp"

using platform::CursorPosition;
using platform::TextConsole;

namespace {

void put(TextConsole& console, std::string_view text) {
    for (char c : text) console.put_char(std::uint8_t(c));
}

std::string row_text(const TextConsole& console, int row) {
    std::string text;
    for (int column = 0; column < TextConsole::columns; ++column) text += char(console.char_at(row, column));
    return text;
}

}  // namespace

TEST(TextConsole, WritingColumn40MovesToTheNextLine) {
    TextConsole console;
    put(console, std::string(39, 'a'));
    EXPECT_EQ(console.cursor(), (CursorPosition{0, 39}));
    put(console, "bc");
    EXPECT_EQ(console.char_at(0, 39), 'b');
    EXPECT_EQ(console.char_at(1, 0), 'c');
    EXPECT_EQ(console.cursor(), (CursorPosition{1, 1}));
}

TEST(TextConsole, LineFeedOnTheLastRowScrollsAndBlanksTheNewLine) {
    TextConsole console;
    for (char row = '0'; row < '8'; ++row) {
        console.put_char(std::uint8_t(row));
        if (row != '7') put(console, "\r\n");
    }
    put(console, "\r\n");
    EXPECT_EQ(row_text(console, 0)[0], '1');
    EXPECT_EQ(row_text(console, 6)[0], '7');
    EXPECT_EQ(row_text(console, 7), std::string(40, ' '));
    EXPECT_EQ(console.cursor(), (CursorPosition{7, 0}));
}

TEST(TextConsole, FillingTheLastCellScrollsAtOnce) {
    TextConsole console;
    console.set_cursor({7, 39});
    put(console, "z");
    EXPECT_EQ(console.char_at(6, 39), 'z');
    EXPECT_EQ(console.cursor(), (CursorPosition{7, 0}));
}

TEST(TextConsole, CarriageReturnAndLineFeedMoveOnlyTheirOwnWay) {
    TextConsole console;
    put(console, "abc\n");
    EXPECT_EQ(console.cursor(), (CursorPosition{1, 3}));
    put(console, "d\r");
    EXPECT_EQ(console.cursor(), (CursorPosition{1, 0}));
    EXPECT_EQ(console.char_at(1, 3), 'd');
}

TEST(TextConsole, BackspaceMovesLeftWithoutErasingAndStopsAtColumn0) {
    TextConsole console;
    put(console, "ab\b");
    EXPECT_EQ(console.cursor(), (CursorPosition{0, 1}));
    EXPECT_EQ(console.char_at(0, 1), 'b');
    console.set_cursor({3, 0});
    put(console, "\b");
    EXPECT_EQ(console.cursor(), (CursorPosition{3, 0}));
}

TEST(TextConsole, BellRingsTheListenerAndIsNotDrawn) {
    TextConsole console;
    platform::Speaker speaker;
    console.set_bell_listener([&] { speaker.beep(); });
    put(console, "a\ab");
    EXPECT_EQ(row_text(console, 0).substr(0, 3), "ab ");
    ASSERT_EQ(speaker.events().size(), 1u);
    EXPECT_EQ(speaker.events()[0].kind, platform::SpeakerEvent::Kind::beep);
}

TEST(TextConsole, OtherControlCodesAreDrawnAsCharacters) {
    TextConsole console;
    for (std::uint8_t code : {0x00, 0x01, 0x09, 0x0C, 0x1B, 0x7F}) console.put_char(code);
    EXPECT_EQ(console.char_at(0, 2), 0x09);
    EXPECT_EQ(console.char_at(0, 5), 0x7F);
    EXPECT_EQ(console.cursor(), (CursorPosition{0, 6}));
}

TEST(TextConsole, BiosWritesLeaveTheCursorAndOffScreenCellsAreEmpty) {
    TextConsole console;
    console.set_cursor({2, 5});
    console.write_at_cursor('x');
    EXPECT_EQ(console.char_at(2, 5), 'x');
    EXPECT_EQ(console.cursor(), (CursorPosition{2, 5}));

    // the BIOS accepts any position; nothing is read or written outside the screen
    console.set_cursor({8, 0});
    console.write_at_cursor('y');
    EXPECT_EQ(console.char_at(8, 0), 0);
    EXPECT_EQ(console.char_at(-1, 0), 0);
    EXPECT_EQ(console.char_at(0, 40), 0);
    EXPECT_EQ(console.cursor(), (CursorPosition{8, 0}));
}

TEST(TextConsole, OutputFromAnOffScreenCursorStartsInTheNearestCell) {
    TextConsole console;
    console.set_cursor({200, 90});
    put(console, "q");
    EXPECT_EQ(console.char_at(6, 39), 'q');  // written at 7,39, then the screen scrolled
    EXPECT_EQ(console.cursor(), (CursorPosition{7, 0}));
}

TEST(TextConsole, ClearBlanksEveryCellAndHomesTheCursor) {
    TextConsole console;
    put(console, "hello\r\nworld");
    console.clear();
    for (int row = 0; row < TextConsole::rows; ++row) EXPECT_EQ(row_text(console, row), std::string(40, ' '));
    EXPECT_EQ(console.cursor(), (CursorPosition{0, 0}));
}

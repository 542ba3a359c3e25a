/*
 * Checks how the text console moves its cursor, wraps, scrolls and treats control codes, for
 * output one character at a time and for whole runs. Character output acts on codes such as
 * carriage return, line feed, backspace and bell, while the direct cell writes leave the cursor
 * where it is. The tests feed bytes, then read back cells and cursor. The run output is held to
 * the character output as its reference, so a change in one has to be matched in the other.
 */
#include "platform/devices/text_console.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/devices/speaker.hpp"

using platform::CursorPosition;
using platform::TextConsole;

namespace {

void put(TextConsole& console, std::string_view text) {
    for (char c : text) console.put_char(std::uint8_t(c));
}

std::string row_text(const TextConsole& console, int row) {
    std::string text;
    // Relies on char_at giving a blank cell as a space, which is why an empty row compares equal
    // to 40 spaces.
    for (int column = 0; column < TextConsole::columns; ++column) text += char(console.char_at(row, column));
    return text;
}

// Each byte value once, then again backwards: the control codes among all the others.
std::string every_code() {
    // Built byte by byte because the text contains NUL, which would end a C string. The result is
    // 512 bytes long and has two bells.
    std::string text;
    for (int code = 0; code < 256; ++code) text.push_back(char(code));
    for (int code = 255; code >= 0; --code) text.push_back(char(code));
    return text;
}
}  // namespace

TEST(TextConsole, WritingColumn40MovesToTheNextLine) {
    TextConsole console;
    // Stops one short of the margin. The 'b' that follows fills column 39 and wraps at once,
    // without waiting for another character, so 'c' lands at 1,0.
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
        // The last row gets no line end here, so the one sent after the loop scrolls exactly once:
        // '0' is lost, '1' moves to row 0 and '7' to row 6.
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
    // The character went to 7,39 and moved up a row with the scroll that filling this cell set
    // off.
    EXPECT_EQ(console.char_at(6, 39), 'z');
    EXPECT_EQ(console.cursor(), (CursorPosition{7, 0}));
}

TEST(TextConsole, CarriageReturnAndLineFeedMoveOnlyTheirOwnWay) {
    TextConsole console;
    put(console, "abc\n");
    // Line feed keeps the column, so the 'd' below is drawn at 1,3 rather than at the start of the
    // row.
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
    // The 'b' follows the 'a' directly: the bell takes no cell and does not move the cursor.
    EXPECT_EQ(row_text(console, 0).substr(0, 3), "ab ");
    ASSERT_EQ(speaker.events().size(), 1u);
    EXPECT_EQ(speaker.events()[0].kind, platform::SpeakerEvent::Kind::beep);
}

TEST(TextConsole, OtherControlCodesAreDrawnAsCharacters) {
    TextConsole console;
    // Tab, form feed and escape have no effect of their own here. Each code takes one cell, so 09h
    // stands in column 2 and 7Fh in column 5.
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
    // Zero marks a cell outside the screen, as opposed to a blank cell inside it, which holds a
    // space.
    EXPECT_EQ(console.char_at(8, 0), 0);
    EXPECT_EQ(console.char_at(-1, 0), 0);
    EXPECT_EQ(console.char_at(0, 40), 0);
    EXPECT_EQ(console.cursor(), (CursorPosition{8, 0}));
}

TEST(TextConsole, OutputFromAnOffScreenCursorStartsInTheNearestCell) {
    TextConsole console;
    // Setting the cursor keeps the position as given; it is output that pulls it into the screen,
    // here from 200,90 to 7,39.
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

// A run leaves the cells, the cursor and the bells its characters leave one by one.
TEST(TextConsole, ARunOfTextActsAsItsCharactersOneByOne) {
    // The cases cover a wrap in mid-run, a line end right after a full row, backspaces stopped at
    // column 0, more line feeds than rows, and a text of 8 * 40 + 3 = 323 characters that
    // overfills the screen.
    std::vector<std::string> cases = {
        std::string(39, 'a') + "bc",
        std::string(40, 'x') + "\r\n" + std::string(85, 'y'),
        "ab\b\b\bc\x07" "d\re\n\n\n\n\n\n\n\n\nf",
        std::string(8 * 40 + 3, 'z') + "\b\r\x07",
        "",
        every_code(),
    };
    // a code that acts, or one below 20h that is drawn, at each place of a run
    for (const char code : {'\r', '\x01'}) {
        // The code moves through 20 places of a 30-character run, to catch a mistake that depends
        // on how far into the run it stands.
        for (std::size_t at = 0; at < 20; ++at) {
            std::string text(30, 'q');
            text[at] = code;
            cases.push_back(text);
        }
    }
    // The starts are home, two cells before a margin, the last cell, where one drawn character
    // scrolls, and a place outside the screen. From 9,50 the empty text must leave the cursor
    // where it is, since output of no characters pulls nothing in.
    const CursorPosition starts[] = {{0, 0}, {3, 38}, {7, 39}, {9, 50}};
    for (const std::string& text : cases) {
        for (const CursorPosition start : starts) {
            int bells_one = 0, bells_run = 0;
            TextConsole one, run;
            one.set_bell_listener([&] { ++bells_one; });
            run.set_bell_listener([&] { ++bells_run; });
            one.set_cursor(start);
            run.set_cursor(start);
            put(one, text);
            // The length is passed along with the pointer because a NUL inside the text is data,
            // not its end.
            run.put_text({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
            SCOPED_TRACE(testing::Message() << "start " << int(start.row) << "," << int(start.column) << ": " << text);
            for (int row = 0; row < TextConsole::rows; ++row) EXPECT_EQ(row_text(run, row), row_text(one, row));
            EXPECT_EQ(run.cursor(), one.cursor());
            EXPECT_EQ(bells_run, bells_one);
        }
    }
}

// The window services of interrupt 60h on the text screen: save and restore,
// the menu, the text box and the message box.
#include <gtest/gtest.h>

#include <string>

#include "platform/devices/bios_keys.hpp"
#include "platform/machine.hpp"

namespace {
namespace key = platform::bios_key;

// Calls interrupt 60h directly on a Machine, with no BASIC program around it, and checks the
// screen, the result in AX and the registers. SetUp paints a known pattern, put_text places the
// item list at DS:0100h, and call or area loads the registers and raises the interrupt. Keys for a
// menu are queued before the call, which returns only after a choice or escape; the message box
// tests supply their key from a handler that runs during the wait. Rows and columns count from 0
// throughout.
struct WindowServices : ::testing::Test {
    platform::Machine machine;
    static constexpr std::uint16_t data_seg = 0x4000;
    static constexpr std::uint16_t text_offset = 0x0100;
    static constexpr std::uint16_t buffer_offset = 0x0800;

    // Fills the screen with running letters; as 40 is not a multiple of 26, each row starts 14
    // letters further on (row 0 with 'a', row 1 with 'o'), so text shifted by a row is noticed.
    // The stack segment begins just where the 64 KB data segment ends, so filling the latter
    // leaves the stack alone. Loops call this again to repaint the screen; it clears neither
    // memory nor the keyboard.
    void SetUp() override {
        auto& r = machine.regs();
        r.ss = 0x5000;
        r.sp = 0x1000;
        r.ds = data_seg;
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 40; ++column)
                machine.text_console().write_at(row, column, std::uint8_t('a' + (row * 40 + column) % 26));
        }
    }

    // A text of items separated by 00h, ended by two 00h.
    void put_text(std::initializer_list<std::string> items) {
        // Each item brings its own 00h and the one added last completes the closing pair. An empty
        // item forms the same pair early, so items after it are out of the list.
        std::string bytes;
        for (const std::string& item : items) bytes += item + '\0';
        bytes += '\0';
        for (std::size_t k = 0; k < bytes.size(); ++k)
            machine.memory().write8(data_seg, std::uint16_t(text_offset + k), std::uint8_t(bytes[k]));
    }

    // A call with a text at DS:SI.
    void call(std::uint16_t ax, int top, int left) {
        // CX and DI are not touched here; a test that needs them sets them before calling.
        auto& r = machine.regs();
        r.ax = ax;
        r.bx = 0;
        r.set_dh(std::uint8_t(top));
        r.set_dl(std::uint8_t(left));
        r.si = text_offset;
        machine.call_interrupt(0x60);
    }
    // Save (0800h) or restore (0802h) with the buffer at DS:SI.
    void area(std::uint16_t ax, int top, int left, int bottom, int right) {
        auto& r = machine.regs();
        r.ax = ax;
        r.bx = 0;
        // Each corner is packed with its row in the high byte: bottom 4, right 39 gives CX =
        // 0427h. Both corners belong to the rectangle.
        r.dx = std::uint16_t(top << 8 | left);
        r.cx = std::uint16_t(bottom << 8 | right);
        r.si = buffer_offset;
        machine.call_interrupt(0x60);
    }

    std::string screen_row(int row) {
        std::string text;
        for (int column = 0; column < 40; ++column) text.push_back(char(machine.text_console().char_at(row, column)));
        return text;
    }
    // The newline makes every row 41 characters long, so the cell at row, column is found at row *
    // 41 + column; the comparisons below depend on this.
    std::string screen() {
        std::string text;
        for (int row = 0; row < 8; ++row) text += screen_row(row) + "\n";
        return text;
    }
    void type(std::initializer_list<std::uint16_t> keys) {
        for (std::uint16_t k : keys) machine.keyboard().push_key(k);
    }
};

// Box drawing as the frames use it: ┌ ─ ┐ │ └ ┘
std::string frame_line(char left, const std::string& inside, char right) {
    // Plain characters stand for the code-page-437 frame bytes. The inside text goes through the
    // same mapping, so a '-' there becomes a frame line, and an expected text cannot contain a
    // literal '-', '|' or bracket. The result is two characters wider than the inside.
    const auto box = [](char c) -> char {
        switch (c) {
        case '[': return char(0xDA);
        case ']': return char(0xBF);
        case '{': return char(0xC0);
        case '}': return char(0xD9);
        case '-': return char(0xC4);
        case '|': return char(0xB3);
        default: return c;
        }
    };
    std::string line(1, box(left));
    for (char c : inside) line.push_back(box(c));
    line.push_back(box(right));
    return line;
}
}  // namespace

TEST_F(WindowServices, SaveAndRestoreGiveBackTheHelpAreaCellByCell) {
    const std::string before = screen();
    // Rows 0 to 4 over the full width are 5 * 40 = 200 cells.
    area(0x0800, 0, 0, 4, 39);
    for (int k = 0; k < 200; ++k) {
        EXPECT_EQ(machine.memory().read8(data_seg, std::uint16_t(buffer_offset + k)),
                  std::uint8_t('a' + k % 26)) << "one byte per cell, row by row, at " << k;
    }
    EXPECT_EQ(machine.memory().read8(data_seg, buffer_offset + 200), 0) << "nothing beyond the 200 cells";
    // Overwrites the whole screen, so that letters seen later must come from the buffer and '#'
    // marks the cells that restore did not touch.
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 40; ++column) machine.text_console().write_at(row, column, '#');
    area(0x0802, 0, 0, 4, 39);
    EXPECT_EQ(screen().substr(0, 41 * 5), before.substr(0, 41 * 5));
    EXPECT_EQ(screen_row(5), std::string(40, '#')) << "rows outside the rectangle are left alone";
}

TEST_F(WindowServices, SavedInnerRectangleRestoresOnlyItsCells) {
    const std::string before = screen();
    // Neither edge is at the screen's border: 3 rows of 19 columns, 57 cells, so the buffer no
    // longer runs in step with whole screen rows.
    area(0x0800, 1, 13, 3, 31);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 40; ++column) machine.text_console().write_at(row, column, '#');
    area(0x0802, 1, 13, 3, 31);
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 40; ++column) {
            const bool inside = row >= 1 && row <= 3 && column >= 13 && column <= 31;
            EXPECT_EQ(screen_row(row)[std::size_t(column)], inside ? before[std::size_t(row * 41 + column)] : '#')
                << row << "," << column;
        }
    }
}

TEST_F(WindowServices, MenuDrawsTitleAndItemsAndReturnsTheChosenIndex) {
    struct Row {
        std::vector<std::uint16_t> keys;
        std::uint16_t choice;
    };
    // The title is not counted: "Save status" is 0 and "Quit" is 1. Escape returns 00FFh in place
    // of an index.
    const Row rows[] = {
        {{key::enter}, 0},
        {{key::down, key::enter}, 1},
        {{key::down, key::down, key::down, key::enter}, 1},  // the highlight stops at the last item
        {{key::up, key::enter}, 0},
        {{key::down, key::up, key::enter}, 0},
        {{key::down, 'x', key::enter}, 1},  // other keys change nothing
        {{key::escape}, 0x00FF},
    };
    for (const Row& row : rows) {
        // A menu stays on the screen after its call, so the pattern is painted afresh for each
        // row.
        SetUp();
        put_text({"Stakulus", "Save status", "Quit"});
        for (std::uint16_t k : row.keys) machine.keyboard().push_key(k);
        machine.regs().cx = 0x0100;
        machine.regs().di = 0xFFFF;
        call(0x0F01, 1, 13);
        EXPECT_EQ(machine.regs().ax, row.choice) << "keys " << row.keys.size();
        // Enter and escape come last in each key list, so a key left over would mean that the menu
        // ended too early.
        EXPECT_TRUE(machine.keyboard().empty()) << "every key is taken";
    }
}

TEST_F(WindowServices, MenuFrameIsTheLongestTextPlusFourWideWithTheHighlightInside) {
    const std::string before = screen();
    // The title has 13 characters, so the frame is 17 wide and 15 inside; with one item it takes
    // rows 1 to 3.
    put_text({"Clear Stack ?", "Yes"});
    type({key::enter});
    call(0x0F01, 1, 13);
    EXPECT_EQ(screen_row(1).substr(13, 17), frame_line('[', "-Clear Stack ?-", ']'));
    // The highlight is a 10h before and a 11h after the item, in the two cells that hold blanks on
    // other lines; the text between them is padded to 13.
    EXPECT_EQ(screen_row(2).substr(13, 17), frame_line('|', "\x10Yes          \x11", '|'));
    EXPECT_EQ(screen_row(3).substr(13, 17), frame_line('{', std::string(15, '-'), '}'));
    EXPECT_EQ(screen_row(1).substr(0, 13), before.substr(41, 13));
    // Column 30 is the first one to the right of the frame, 13 + 17.
    EXPECT_EQ(screen_row(1)[30], before[41 + 30]);
    EXPECT_EQ(screen_row(4), before.substr(41 * 4, 40));

    SetUp();
    put_text({"Stakulus", "Save status", "Quit"});
    type({key::down, key::enter});
    call(0x0F01, 1, 13);
    // Here the longest text is an item, "Save status" with 11 characters, so the frame is 15 wide
    // and the shorter title is followed by frame line up to the corner.
    EXPECT_EQ(screen_row(1).substr(13, 15), frame_line('[', "-Stakulus----", ']'));
    // After the down key the first item has lost its markers and shows blanks in their place.
    EXPECT_EQ(screen_row(2).substr(13, 15), frame_line('|', " Save status ", '|'));
    EXPECT_EQ(screen_row(3).substr(13, 15), frame_line('|', "\x10Quit       \x11", '|'));
    EXPECT_EQ(screen_row(4).substr(13, 15), frame_line('{', std::string(13, '-'), '}'));
}

TEST_F(WindowServices, TextBoxDrawsItsLinesAndReturnsAtOnce) {
    put_text({"Stakulus 2.01", "RPN calculator", "", "never shown"});
    const std::uint16_t cursor_before = machine.text_console().cursor().column;
    call(0x1200, 0, 2);
    // Unlike the menu, the box has no title: its top line is unbroken and the first item is an
    // ordinary line. The longest line has 14 characters, which makes the box 18 wide.
    EXPECT_EQ(screen_row(0).substr(2, 18), frame_line('[', std::string(16, '-'), ']'));
    EXPECT_EQ(screen_row(1).substr(2, 18), frame_line('|', " Stakulus 2.01  ", '|'));
    EXPECT_EQ(screen_row(2).substr(2, 18), frame_line('|', " RPN calculator ", '|'));
    EXPECT_EQ(screen_row(3).substr(2, 18), frame_line('{', std::string(16, '-'), '}'));
    EXPECT_EQ(screen_row(4)[2], 'a' + (4 * 40 + 2) % 26) << "the empty item ends the text";
    EXPECT_EQ(machine.text_console().cursor().column, cursor_before) << "the BIOS cursor does not move";
}

TEST_F(WindowServices, MessageBoxWaitsForAKeyAndRestoresWhatWasBeneath) {
    const std::string before = screen();
    put_text({"Division by zero"});
    std::string shown;
    // the key wait is where the message is on the screen
    machine.set_no_key_handler([&](bool blocking) {
        ASSERT_TRUE(blocking);
        // The box is gone once the call returns, so its three rows are copied here, during the
        // wait.
        shown = screen_row(1).substr(9, 20) + screen_row(2).substr(9, 20) + screen_row(3).substr(9, 20);
        // Without this key the blocking wait would have nothing to end it.
        machine.keyboard().push_key('x');
    });
    machine.regs().cx = 1;
    call(0x1400, 1, 9);
    EXPECT_EQ(shown, frame_line('[', std::string(18, '-'), ']') + frame_line('|', " Division by zero ", '|') +
                         frame_line('{', std::string(18, '-'), '}'));
    EXPECT_EQ(screen(), before);
    EXPECT_TRUE(machine.keyboard().empty()) << "the key is consumed";
}

TEST_F(WindowServices, MessageBoxPartlyOffTheScreenDrawsWhatFitsAndRestoresEveryCell) {
    struct Row {
        int top, left;
    };
    // the box is 3 rows by 20 columns
    const Row rows[] = {{6, 9}, {7, 9}, {1, 30}, {6, 35}, {8, 0}, {1, 40}};
    // The box at 6,9 loses its bottom line, at 7,9 only its top line remains, and at 1,30 its
    // first 10 columns fit. At 8,0 and 1,40 it lies wholly outside: nothing is drawn, but the key
    // wait still takes place, as otherwise shown would stay empty.
    for (const Row& row : rows) {
        SetUp();
        const std::string before = screen();
        put_text({"Division by zero"});
        std::string shown;
        // Set again for each row, because the handler writes to the shown of this pass.
        machine.set_no_key_handler([&](bool) {
            shown = screen();
            machine.keyboard().push_key('x');
        });
        call(0x1400, row.top, row.left);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 40; ++x) {
                // The lower and right limits are exclusive here: 3 rows and 20 columns from the
                // corner.
                const bool in_box = y >= row.top && y < row.top + 3 && x >= row.left && x < row.left + 20;
                const std::string box_row =
                    y == row.top ? frame_line('[', std::string(18, '-'), ']')
                    : y == row.top + 1 ? frame_line('|', " Division by zero ", '|')
                                       : frame_line('{', std::string(18, '-'), '}');
                // The box text is indexed from its own left edge, so a box cut off at the right
                // must show its beginning, not a squeezed version.
                const char expected = in_box ? box_row[std::size_t(x - row.left)] : before[std::size_t(y * 41 + x)];
                ASSERT_EQ(shown[std::size_t(y * 41 + x)], expected)
                    << "box at " << row.top << "," << row.left << ": cell " << y << "," << x;
            }
        }
        EXPECT_EQ(screen(), before) << "box at " << row.top << "," << row.left;
    }
}

TEST_F(WindowServices, TextWrapsWithinItsSegmentAndAnItemWithoutItsEndIsDropped) {
    // Takes its own offset, since call always points SI at text_offset.
    const auto menu_at = [&](std::uint16_t offset) {
        auto& r = machine.regs();
        r.ax = 0x0F01;
        r.set_dh(1);
        r.set_dl(2);
        r.cx = 0x0100;
        r.di = 0xFFFF;
        r.si = offset;
        machine.call_interrupt(0x60);
        return r.ax;
    };
    // "Title", "Quit", then an item that goes on at offset 0 of the segment
    const std::uint16_t at = 0xFFEE;
    // 18 bytes from FFEEh end exactly at FFFFh, with no 00h after "Cut_off".
    const std::string bytes = std::string("Title") + '\0' + "Quit" + '\0' + "Cut_off";
    ASSERT_EQ(at + bytes.size(), 0x10000u);
    for (std::size_t k = 0; k < bytes.size(); ++k)
        machine.memory().write8(data_seg, std::uint16_t(at + k), std::uint8_t(bytes[k]));
    // The item goes on with 'X' at offset 0 and the two 00h end it and the list, so the menu has
    // "Quit" and "Cut_offX".
    for (std::uint8_t k = 0; k < 3; ++k) machine.memory().write8(data_seg, k, std::uint8_t("X\0\0"[k]));
    type({key::down, key::enter});
    EXPECT_EQ(menu_at(at), 1);
    // The longest text now has 8 characters, so the frame is 12 wide; the second item stands two
    // rows below the title. The literal is split because 'C' would count as a hex digit of the
    // escape.
    EXPECT_EQ(screen_row(3).substr(2, 12), frame_line('|', "\x10" "Cut_offX\x11", '|'));

    // 64 KB without a 00h: the one item never ends, so there is nothing to choose
    SetUp();
    // No key is queued for this call, so it must return 00FFh without waiting and without drawing.
    machine.memory().fill(data_seg, 0, 0x10000, 'A');
    const std::string before = screen();
    EXPECT_EQ(menu_at(0), 0x00FF);
    EXPECT_EQ(screen(), before);
}

TEST_F(WindowServices, RegistersOtherThanTheResultAreKept) {
    put_text({"Menu", "One"});
    type({key::enter});
    auto& r = machine.regs();
    // Each register gets a value of its own before the call, so a changed one shows; AX is left
    // out because it carries the choice.
    r.cx = 0x0100;
    r.di = 0xFFFF;
    r.es = 0x2222;
    call(0x0F01, 2, 2);
    EXPECT_EQ(r.dx, 0x0202);
    EXPECT_EQ(r.cx, 0x0100);
    EXPECT_EQ(r.di, 0xFFFF);
    EXPECT_EQ(r.es, 0x2222);
    EXPECT_EQ(r.si, text_offset);
    EXPECT_EQ(r.ds, data_seg);
}

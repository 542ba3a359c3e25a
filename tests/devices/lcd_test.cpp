/*
 * Checks the display device from both sides: dots set through the device must turn up as bits in
 * the memory at segment B000h, and bytes written there must turn up as visible dots. The fixture
 * gives one memory and one text console to the display, so a test can change either behind its
 * back and ask what is shown. The mode picks the source of a visible dot: console cells drawn with
 * the font in text mode, display memory in graphics mode.
 */
#include "platform/devices/lcd.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "platform/devices/font_6x8.hpp"

using namespace platform;

namespace {
struct LcdFixture : ::testing::Test {
    std::unique_ptr<Memory> memory = std::make_unique<Memory>();
    TextConsole console;
    Lcd lcd{*memory, console};
};
}  // namespace

TEST_F(LcdFixture, DotsAreBitsOfTheDisplayMemoryLeftmostInBit7) {
    struct Row {
        int x, y;
        std::uint16_t offset;
        std::uint8_t mask;
    };
    // A row of dots takes 30 bytes. For dot 100,10 the offset is 10 * 30 + 100 / 8 = 312, and 100
    // % 8 = 4 gives the mask 80h >> 4 = 08h.
    const Row rows[] = {{0, 0, 0, 0x80}, {7, 0, 0, 0x01}, {8, 0, 1, 0x80}, {239, 0, 29, 0x01},
                        {0, 1, 30, 0x80}, {100, 10, 312, 0x08}, {239, 63, 1919, 0x01}};
    for (const Row& row : rows) {
        lcd.clear_display_memory();
        lcd.set_pixel(row.x, row.y, true);
        EXPECT_EQ(memory->read8(0xB000, row.offset), row.mask) << row.x << "," << row.y;
        EXPECT_TRUE(lcd.pixel(row.x, row.y));
        lcd.set_pixel(row.x, row.y, false);
        EXPECT_EQ(memory->read8(0xB000, row.offset), 0) << row.x << "," << row.y;
    }
}

TEST_F(LcdFixture, WhatAProgramWritesToB000IsWhatGraphicsModeShows) {
    lcd.set_mode(Lcd::Mode::graphics);
    memory->write8(0xB000, 30 * 5 + 2, 0x81);  // row 5, dots 16 and 23
    for (int x = 0; x < Lcd::width_dots; ++x) EXPECT_EQ(lcd.visible_dot(x, 5), x == 16 || x == 23) << x;
}

TEST_F(LcdFixture, DotsOutsideTheScreenReadClearAndAreNotWritten) {
    lcd.set_pixel(240, 0, true);
    lcd.set_pixel(0, 64, true);
    lcd.set_pixel(-1, 3, true);
    // Scans the whole 64K from B0000h, so a dot that spilled into a neighbouring row would be
    // found too: 240,0 would otherwise land at offset 30, the start of row 1.
    for (std::uint32_t offset = 0; offset < 0x10000; ++offset) ASSERT_EQ(memory->read8(0xB0000 + offset), 0) << offset;
    EXPECT_FALSE(lcd.pixel(240, 0));
    EXPECT_FALSE(lcd.visible_dot(-1, 0));
}

TEST_F(LcdFixture, TextModeDrawsEachCellWithTheSystemFont) {
    console.write_at(2, 3, 'A');  // cell origin x 18, y 16
    for (int column = 0; column < 6; ++column) {
        for (int row = 0; row < 8; ++row) {
            // A glyph is stored by columns, with bit 0 of a column byte as its top dot.
            const bool expected = (glyph_cell_column('A', column) >> row) & 1;
            EXPECT_EQ(lcd.visible_dot(18 + column, 16 + row), expected) << column << "," << row;
        }
    }
    // a text screen does not show the display memory
    lcd.set_pixel(0, 0, true);
    EXPECT_FALSE(lcd.visible_dot(0, 0));
}

TEST_F(LcdFixture, SettingAModeClearsWhatItShows) {
    console.write_at(0, 0, 'x');
    lcd.set_pixel(5, 5, true);
    lcd.set_mode(Lcd::Mode::graphics);
    EXPECT_FALSE(lcd.visible_dot(5, 5));
    lcd.set_pixel(6, 6, true);
    // Moves the cursor off the home position, so that the check for 0,0 below proves that setting
    // text mode homes it.
    console.set_cursor({3, 3});
    lcd.set_mode(Lcd::Mode::text);
    EXPECT_EQ(console.char_at(0, 0), ' ');
    EXPECT_EQ(console.cursor(), (CursorPosition{0, 0}));
}

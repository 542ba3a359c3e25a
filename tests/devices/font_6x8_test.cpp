/*
 * Pins the font's tables: five stored column bytes for each character, and a sixth column kept
 * apart that carries lines on into the next cell. In a column byte bit 0 is the top row and bit 7
 * the bottom one. The tests compare exact glyphs and the sixth column of all codes, check which
 * characters may touch the bottom row, and finally look at the dots through the Lcd.
 */
#include "platform/devices/font_6x8.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "platform/devices/lcd.hpp"

using namespace platform;

namespace {
std::array<std::uint8_t, 5> glyph(std::uint8_t code) {
    std::array<std::uint8_t, 5> bytes{};
    // The table is flat with five bytes per code, so 'A' (65) starts at index 325.
    for (int column = 0; column < 5; ++column) bytes[column] = glyph_table()[code * 5 + column];
    return bytes;
}

bool joins_the_cell_below(int code) {
    // F4h is the upper half of the integral sign, so its stem has to run on into the cell below.
    return code == 0x08 || code == 0x0A || code == 0x5F || code == 0xF4 || (code >= 0xB0 && code <= 0xDF);
}
}  // namespace

TEST(Font6x8, QuotedGlyphsAreExact) {
    struct Row {
        std::uint8_t code;
        std::array<std::uint8_t, 5> bytes;
    };
    // In 'A', 7Eh sets rows 1 to 6 for the legs and 11h sets rows 0 and 4, the top and the
    // crossbar.
    const Row rows[] = {
        {0x41, {0x7E, 0x11, 0x11, 0x11, 0x7E}}, {0x30, {0x3E, 0x51, 0x49, 0x45, 0x3E}},
        {0x5F, {0x80, 0x80, 0x80, 0x80, 0x80}}, {0xB0, {0xAA, 0x55, 0xAA, 0x55, 0xAA}},
        {0xC4, {0x08, 0x08, 0x08, 0x08, 0x08}}, {0xDB, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {0x08, {0xFF, 0xFF, 0xE7, 0xE7, 0xFF}}, {0x0A, {0xFF, 0xE7, 0xDB, 0xDB, 0xE7}},
        {0x00, {0, 0, 0, 0, 0}},                {0x20, {0, 0, 0, 0, 0}},
        {0xFF, {0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) EXPECT_EQ(glyph(row.code), row.bytes) << "code " << std::hex << int(row.code);
}

TEST(Font6x8, JoinColumnsAreSetForExactlyTheJoiningCharacters) {
    // Codes not assigned below expect 0, so a stray dot in the sixth column fails as well.
    std::array<std::uint8_t, 256> expected{};
    expected[0x08] = expected[0x0A] = 0xFF;
    expected[0x5F] = 0x80;
    expected[0xB0] = 0x55, expected[0xB1] = 0xAA, expected[0xB2] = 0xB6;
    const std::uint8_t c0_to_df[] = {
        0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x14, 0x08, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,  // C0h
        0x08, 0x14, 0x08, 0x08, 0x14, 0x14, 0x08, 0x08, 0x14, 0x00, 0x08, 0xFF, 0xF0, 0x00, 0xFF, 0x0F,  // D0h
    };
    // B3h to BFh stay 0 because none of those lines and corners has an arm to the right.
    for (int i = 0; i < 32; ++i) expected[0xC0 + i] = c0_to_df[i];
    int joining = 0;
    for (int code = 0; code < 256; ++code) {
        EXPECT_EQ(join_columns()[code], expected[code]) << "code " << std::hex << code;
        EXPECT_EQ(glyph_cell_column(std::uint8_t(code), 5), expected[code]) << "code " << std::hex << code;
        joining += expected[code] != 0;
    }
    // 2 for 08h and 0Ah, 1 for the underline, 3 shades and 30 from C0h to DFh, where D9h and DDh
    // are 0.
    EXPECT_EQ(joining, 36);
}

TEST(Font6x8, OnlyJoiningCharactersUseTheEighthRow) {
    for (int code = 0; code < 256; ++code) {
        if (joins_the_cell_below(code)) continue;
        for (std::uint8_t column : glyph(std::uint8_t(code))) {
            EXPECT_EQ(column & 0x80, 0) << "code " << std::hex << code;
        }
    }
    // Codes 00h, 20h and FFh are the blank ones; a gap anywhere else in the table is caught here.
    for (int code = 1; code < 256; ++code) {
        if (code == 0x20 || code == 0xFF) continue;
        const auto bytes = glyph(std::uint8_t(code));
        EXPECT_NE(bytes, (std::array<std::uint8_t, 5>{})) << "code " << std::hex << code << " is blank";
    }
}

TEST(Font6x8, BoxDrawingLinesReachTheEdgesTheyJoin) {
    // single vertical lines run in column 2, double ones in columns 1 and 3,
    // all eight rows, so a box's sides meet the cells above and below
    for (std::uint8_t code : {0xB3, 0xB4, 0xC3, 0xC5, 0xD8}) EXPECT_EQ(glyph(code)[2], 0xFF) << std::hex << int(code);
    for (std::uint8_t code : {0xBA, 0xB6, 0xC7, 0xD7}) {
        EXPECT_EQ(glyph(code)[1], 0xFF) << std::hex << int(code);
        EXPECT_EQ(glyph(code)[3], 0xFF) << std::hex << int(code);
    }
    // horizontal lines start in column 0 where they come from the left
    for (std::uint8_t code : {0xC4, 0xC1, 0xC2, 0xC5, 0xB4, 0xBF, 0xD9}) {
        // 08h is row 3, the height of a single line; the double lines below use rows 2 and 4,
        // which is 14h. Masks are used because a vertical stroke may share the column.
        EXPECT_EQ(glyph(code)[0] & 0x08, 0x08) << std::hex << int(code);
    }
    for (std::uint8_t code : {0xCD, 0xCA, 0xCB, 0xCE, 0xB9, 0xBB, 0xBC}) {
        EXPECT_EQ(glyph(code)[0] & 0x14, 0x14) << std::hex << int(code);
    }
}

TEST(Font6x8, TwoUnderlinesJoinAndALetterLeavesTheSixthColumnClear) {
    auto memory = std::make_unique<Memory>();
    TextConsole console;
    Lcd lcd(*memory, console);
    console.write_at(0, 0, '_');
    console.write_at(0, 1, '_');
    console.write_at(1, 0, 'A');
    // Two cells of six dots cover x 0 to 11, so x 5 and 11 are the joining columns. Dot 12 belongs
    // to the empty third cell.
    for (int x = 0; x < 12; ++x) EXPECT_TRUE(lcd.visible_dot(x, 7)) << "x " << x;
    EXPECT_FALSE(lcd.visible_dot(12, 7));
    for (int y = 8; y < 16; ++y) EXPECT_FALSE(lcd.visible_dot(5, y)) << "y " << y;
}

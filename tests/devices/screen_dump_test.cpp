/*
 * Checks the dump of the screen as text, which follows the display's current mode. In text mode
 * the console's character codes come out as UTF-8, one line for each of the 8 rows; in graphics
 * mode each dot becomes '#' or '.', one line for each of the 64 dot rows. The tests fill the
 * console or the display memory, take the dump and split it into lines.
 */
#include "platform/screen/screen_dump.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

using namespace platform;

namespace {
struct DumpFixture : ::testing::Test {
    std::unique_ptr<Memory> memory = std::make_unique<Memory>();
    TextConsole console;
    Lcd lcd{*memory, console};
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
}  // namespace

TEST_F(DumpFixture, TextModeIsEightLinesOfFortyCharactersInUtf8) {
    // The literal is split after \xE1 because a hex escape would take the following 'e' as one
    // more digit. The 8 codes fill columns 0 to 7, which leaves 32 blanks in the row.
    for (char c : std::string_view("Gr\x81\xE1" "e \xC4\xC4")) console.put_char(std::uint8_t(c));
    console.write_at(7, 39, 0x01);
    console.write_at(3, 0, 0x00);

    const std::string dump = screen_dump(lcd);
    // Checked apart from the lines, since getline gives the same 8 lines with or without a final
    // newline.
    ASSERT_EQ(dump.back(), '\n');
    const auto lines = lines_of(dump);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Grüße ──" + std::string(32, ' '));
    EXPECT_EQ(lines[3], std::string(40, ' '));  // NUL shows as a blank
    EXPECT_EQ(lines[7], std::string(39, ' ') + "☺");
}

TEST_F(DumpFixture, GraphicsModeIsSixtyFourLinesOfDots) {
    lcd.set_mode(Lcd::Mode::graphics);
    lcd.set_pixel(0, 0, true);
    lcd.set_pixel(239, 63, true);
    lcd.set_pixel(17, 9, true);

    const auto lines = lines_of(screen_dump(lcd));
    ASSERT_EQ(lines.size(), 64u);
    for (const std::string& line : lines) ASSERT_EQ(line.size(), 240u);
    EXPECT_EQ(lines[0], "#" + std::string(239, '.'));
    EXPECT_EQ(lines[9], std::string(17, '.') + "#" + std::string(222, '.'));
    EXPECT_EQ(lines[63], std::string(239, '.') + "#");
    EXPECT_EQ(lines[30], std::string(240, '.'));
}

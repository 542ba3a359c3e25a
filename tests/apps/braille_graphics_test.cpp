// The graphics screen in braille: every dot where the terminal is wide
// enough for the whole picture, half width (a braille dot for two LCD dots
// side by side, shown when either is set) where it is not, so that 80x24 shows it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/utf8.hpp"
#include "support/command.hpp"
#include "support/tmux.hpp"

using test_support::app_command;
using test_support::run_command_line;
using test_support::Tmux;
using test_support::tmux_present;

namespace {
// The LCD as the headless screen dump shows it: 64 rows of 240 '#' or '.'.
std::vector<std::string> graphics_demo_dots() {
    const auto dump = run_command_line(app_command("palmtop") + " --headless --screen - KTRUN GRAPHICS");
    std::vector<std::string> rows;
    std::istringstream text(dump.output);
    for (std::string row; std::getline(text, row);) rows.push_back(row);
    return rows;
}

// The braille rows the frame should hold, each braille dot `dot_width` LCD dots wide.
std::vector<std::string> braille_rows(const std::vector<std::string>& dots, int dot_width) {
    static constexpr int bit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
    std::vector<std::string> rows;
    for (int row = 0; row < 16; ++row) {
        std::string line = "║";
        for (int column = 0; column < 120 / dot_width; ++column) {
            char32_t pattern = 0;
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    for (int k = 0; k < dot_width; ++k)
                        if (dots[std::size_t(row * 4 + dy)][std::size_t((column * 2 + dx) * dot_width + k)] == '#')
                            pattern |= char32_t(bit[dy][dx]);
            platform::append_utf8(line, char32_t(0x2800) + pattern);
        }
        rows.push_back(line + "║");
    }
    return rows;
}
}  // namespace

TEST(BrailleGraphics, WholePictureWhenItFitsHalfWidthWhenNot) {
    if (!tmux_present()) GTEST_SKIP() << "tmux is not installed";
    const std::vector<std::string> dots = graphics_demo_dots();
    ASSERT_EQ(dots.size(), 64u);
    const struct {
        int width, height, dot_width;
    } cases[] = {{130, 30, 1}, {122, 19, 1}, {121, 24, 2}, {80, 24, 2}, {62, 19, 2}};
    for (const auto& c : cases) {
        Tmux tmux(app_command("palmtop") + " KTRUN GRAPHICS; sleep 5", c.width, c.height);
        ASSERT_TRUE(tmux.wait_for("╚")) << c.width << "\n" << tmux.screen();
        const std::vector<std::string> lines = tmux.screen_lines();
        const std::vector<std::string> expected = braille_rows(dots, c.dot_width);
        ASSERT_GE(lines.size(), 17u) << tmux.screen();
        for (std::size_t row = 0; row < expected.size(); ++row)
            EXPECT_EQ(lines[row + 1].substr(0, expected[row].size()), expected[row])
                << c.width << "x" << c.height << ", row " << row;
    }
}

TEST(BrailleGraphics, TooSmallEvenForHalfWidthIsToldSo) {
    if (!tmux_present()) GTEST_SKIP() << "tmux is not installed";
    Tmux tmux(app_command("palmtop") + " KTRUN GRAPHICS; sleep 5", 61, 24);
    EXPECT_TRUE(tmux.wait_for("62x19.")) << tmux.screen();
}

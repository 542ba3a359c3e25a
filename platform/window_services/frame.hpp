#pragma once
// The frames the window services draw: single lines of code page 437, one
// blank inside on either side of each text line.
#include <span>
#include <string>

#include "platform/devices/text_console.hpp"

namespace platform {

namespace frame_char {
constexpr std::uint8_t top_left = 0xDA, top_right = 0xBF, bottom_left = 0xC0, bottom_right = 0xD9;
constexpr std::uint8_t horizontal = 0xC4, vertical = 0xB3;
}  // namespace frame_char

struct Frame {
    int top = 0;
    int left = 0;
    int width = 0;   // with the two border columns
    int height = 0;  // with the two border rows
};

// The frame around `lines` (at least one), with the top-left corner at (top, left).
Frame frame_around(int top, int left, std::span<const std::string> lines);

// Draws the frame and the lines inside it; the title (which may be empty)
// stands in the top border after its first horizontal.
void draw_framed(TextConsole& console, const Frame& frame, std::string_view title,
                 std::span<const std::string> lines);

}  // namespace platform

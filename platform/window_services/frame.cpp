#include "platform/window_services/frame.hpp"

#include <algorithm>

namespace platform {

Frame frame_around(int top, int left, std::span<const std::string> lines) {
    std::size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    return {top, left, int(longest) + 4, int(lines.size()) + 2};
}

void draw_framed(TextConsole& console, const Frame& frame, std::string_view title,
                 std::span<const std::string> lines) {
    const int right = frame.left + frame.width - 1;
    const int bottom = frame.top + frame.height - 1;
    // A row at a time, from left to right, only where it is on the screen
    // (the rest would be ignored); a later row drawn over an earlier one wins.
    const auto draw_row = [&](int y, auto code_at) {
        if (y < 0 || y >= TextConsole::rows) return;
        const int to = std::min(right, TextConsole::columns - 1);
        for (int column = std::max(frame.left, 0); column <= to; ++column) console.write_at(y, column, code_at(column));
    };
    const auto border = [&](int y, std::uint8_t left_corner, std::uint8_t right_corner) {
        draw_row(y, [&](int column) {
            return column == right ? right_corner : column == frame.left ? left_corner : frame_char::horizontal;
        });
    };
    border(frame.top, frame_char::top_left, frame_char::top_right);
    border(bottom, frame_char::bottom_left, frame_char::bottom_right);
    for (std::size_t k = 0; k < title.size(); ++k) {
        console.write_at(frame.top, frame.left + 2 + int(k), std::uint8_t(title[k]));
    }
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const std::string& line = lines[row];
        draw_row(frame.top + 1 + int(row), [&](int column) {
            if (column == frame.left || column == right) return frame_char::vertical;
            const std::size_t k = std::size_t(column - frame.left - 2);
            const bool inside_text = column >= frame.left + 2 && k < line.size();
            return inside_text ? std::uint8_t(line[k]) : TextConsole::blank;
        });
    }
}

}  // namespace platform

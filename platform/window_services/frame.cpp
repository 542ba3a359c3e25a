/*
 * Sizes a frame from its text and draws it into the console cell by cell. A frame can be widened
 * between the two steps, since drawing takes its measures from the frame and fills what the text
 * leaves over with blanks.
 */
#include "platform/window_services/frame.hpp"

#include <algorithm>

namespace platform {

Frame frame_around(int top, int left, std::span<const std::string> lines) {
    std::size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    // Two borders and two blanks: a longest line of 10 characters gives a width of 14.
    return {top, left, int(longest) + 4, int(lines.size()) + 2};
}

void draw_framed(TextConsole& console, const Frame& frame, std::string_view title,
                 std::span<const std::string> lines) {
    const int right = frame.left + frame.width - 1;
    const int bottom = frame.top + frame.height - 1;
    for (int column = frame.left + 1; column < right; ++column) {
        console.write_at(frame.top, column, frame_char::horizontal);
        console.write_at(bottom, column, frame_char::horizontal);
    }
    console.write_at(frame.top, frame.left, frame_char::top_left);
    console.write_at(frame.top, right, frame_char::top_right);
    console.write_at(bottom, frame.left, frame_char::bottom_left);
    console.write_at(bottom, right, frame_char::bottom_right);
    // Written over the horizontals and not clipped: the frame must be at least the title's length
    // + 4 wide to keep the corner and the horizontal before it.
    for (std::size_t k = 0; k < title.size(); ++k) {
        console.write_at(frame.top, frame.left + 2 + int(k), std::uint8_t(title[k]));
    }
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const int y = frame.top + 1 + int(row);
        console.write_at(y, frame.left, frame_char::vertical);
        console.write_at(y, right, frame_char::vertical);
        for (int column = frame.left + 1; column < right; ++column) {
            // In the column next to the left border this wraps round to a huge value; the column
            // test in the next line makes that cell a blank.
            const std::size_t k = std::size_t(column - frame.left - 2);
            const bool inside_text = column >= frame.left + 2 && k < lines[row].size();
            console.write_at(y, column, inside_text ? std::uint8_t(lines[row][k]) : TextConsole::blank);
        }
    }
}

}  // namespace platform

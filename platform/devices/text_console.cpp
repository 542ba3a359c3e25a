#include "platform/devices/text_console.hpp"

#include <algorithm>
#include <cstring>

#include "platform/control_characters.hpp"

namespace platform {
namespace {

// The codes put_char acts on instead of drawing them, as one bit each: put_text tests every byte.
constexpr std::uint32_t cursor_codes = 1u << control::carriage_return | 1u << control::line_feed |
                                       1u << control::backspace | 1u << control::bell;
static_assert(control::carriage_return < 32 && control::line_feed < 32 && control::backspace < 32 &&
              control::bell < 32);
bool acts_on_cursor(std::uint8_t code) { return code < 32 && (cursor_codes >> code & 1) != 0; }

// The drawn characters at the start of `text`, at most `room`, copied into
// `cells`: how many.  Eight at a time while none of the eight is below 20h,
// then one by one.
std::size_t copy_drawn(const std::uint8_t* text, std::size_t room, std::uint8_t* cells) {
    constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
    std::size_t drawn = 0;
    for (; drawn + 8 <= room; drawn += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, text + drawn, 8);
        // nonzero exactly when some byte is below 20h
        if (((eight - 0x20 * ones) & ~eight & highs) != 0) break;
        std::memcpy(cells + drawn, &eight, 8);
    }
    for (; drawn < room && !acts_on_cursor(text[drawn]); ++drawn) cells[drawn] = text[drawn];
    return drawn;
}
}  // namespace

void TextConsole::put_char(std::uint8_t code) {
    cursor_.row = std::min<std::uint8_t>(cursor_.row, rows - 1);
    cursor_.column = std::min<std::uint8_t>(cursor_.column, columns - 1);
    switch (code) {
    case control::carriage_return:
        cursor_.column = 0;
        return;
    case control::line_feed:
        line_feed();
        return;
    case control::backspace:
        if (cursor_.column > 0) --cursor_.column;
        return;
    case control::bell:
        if (bell_listener_) bell_listener_();
        return;
    default:
        write_at(cursor_.row, cursor_.column, code);
        if (++cursor_.column == columns) {
            cursor_.column = 0;
            line_feed();
        }
    }
}

void TextConsole::put_text(std::span<const std::uint8_t> text) {
    std::size_t k = 0;
    while (k < text.size()) {
        // put_char leaves the cursor on the screen; the drawn characters that
        // then fit before the row's last cell (where the line feed comes) go
        // straight into the cells.
        put_char(text[k++]);
        const std::size_t room = std::min<std::size_t>(text.size() - k, columns - 1 - cursor_.column);
        const std::size_t drawn =
            copy_drawn(&text[k], room, &cells_[std::size_t(cursor_.row * columns + cursor_.column)]);
        cursor_.column = std::uint8_t(cursor_.column + drawn);
        k += drawn;
    }
}

void TextConsole::write_at_cursor(std::uint8_t code) { write_at(cursor_.row, cursor_.column, code); }

void TextConsole::clear() {
    cells_.fill(blank);
    cursor_ = {};
}

void TextConsole::scroll_up() {
    std::copy(cells_.begin() + columns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - columns, cells_.end(), blank);
}

void TextConsole::line_feed() {
    if (cursor_.row == rows - 1) {
        scroll_up();
    } else {
        ++cursor_.row;
    }
}

}  // namespace platform

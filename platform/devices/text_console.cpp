#include "platform/devices/text_console.hpp"

#include <algorithm>

#include "platform/control_characters.hpp"

namespace platform {
namespace {

// The codes put_char acts on instead of drawing them.
bool acts_on_cursor(std::uint8_t code) {
    return code == control::carriage_return || code == control::line_feed || code == control::backspace ||
           code == control::bell;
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
    while (!text.empty()) {
        // put_char leaves the cursor on the screen; the drawn characters that
        // then fit before the row's last cell (where the line feed comes) go
        // straight into the cells.
        put_char(text.front());
        text = text.subspan(1);
        const std::size_t room = std::min<std::size_t>(text.size(), columns - 1 - cursor_.column);
        std::size_t drawn = 0;
        while (drawn < room && !acts_on_cursor(text[drawn])) ++drawn;
        std::copy_n(text.begin(), drawn, cells_.begin() + cursor_.row * columns + cursor_.column);
        cursor_.column = std::uint8_t(cursor_.column + drawn);
        text = text.subspan(drawn);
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

#pragma once
// The library's screen output.  Every text that reaches the screen goes
// through put_char, put_text and new_line.  In text mode each byte is DOS
// console output and the console does control characters, wrapping and
// scrolling; the library keeps no copy of the screen.  In graphics mode the
// library draws each character itself as a 6x8-dot cell and keeps its own
// cursor (gfx_cursor), which never scrolls.
#include <cstdint>

#include "platform/memory.hpp"

namespace runtime {
class Runtime;
}

namespace runtime::console {

// A screen position: row in the high byte, column in the low byte, both from 1.
using Position = std::uint16_t;
constexpr Position position(std::uint8_t row, std::uint8_t column) { return Position(row << 8 | column); }
constexpr std::uint8_t row_of(Position at) { return std::uint8_t(at >> 8); }
constexpr std::uint8_t column_of(Position at) { return std::uint8_t(at); }

constexpr std::uint16_t graphics_columns = 40;  // the graphics cursor's fixed width
constexpr std::uint16_t graphics_rows = 8;

bool is_graphics(Runtime& runtime);
// Error 5 unless the screen is in graphics mode.
void require_graphics(Runtime& runtime);

// One character at the cursor, which advances.
void put_char(Runtime& runtime, std::uint8_t character);
// `count` bytes from `text`; bit 15 of the count (a descriptor's flag) is ignored.
void put_text(Runtime& runtime, platform::FarPtr text, std::uint16_t count);
void new_line(Runtime& runtime);
// "? ", behind an INPUT prompt.
void put_question(Runtime& runtime);

Position get_cursor(Runtime& runtime);
void set_cursor(Runtime& runtime, Position at);

// The cursor one place back, for the line editor's erasing: in text mode a
// backspace to the console, in graphics mode from column 1 to column 40 of
// the row above.
void cursor_back(Runtime& runtime);

}  // namespace runtime::console

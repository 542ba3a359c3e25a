#pragma once
// Dots on the 240x64 display, all through the BIOS pixel functions.
#include <cstdint>

namespace runtime {
class Runtime;
}

namespace runtime::console {

constexpr std::uint16_t last_x = 239;
constexpr std::uint16_t last_y = 63;

// Writes the dot when (x, y) lies on the screen (unsigned compare, so a
// negative coordinate is off the screen); otherwise does nothing.
void plot(Runtime& runtime, std::uint16_t x, std::uint16_t y, std::uint8_t value);

// Draws `character` with the library's font into the cell at gfx_cursor,
// set and clear dots alike, so it replaces what the cell held.
void draw_glyph(Runtime& runtime, std::uint8_t character);

}  // namespace runtime::console

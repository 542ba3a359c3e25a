#include "runtime/console/dots.hpp"

#include "platform/devices/font_6x8.hpp"
#include "runtime/console/screen_output.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime::console {

void plot(Runtime& runtime, std::uint16_t x, std::uint16_t y, std::uint8_t value) {
    if (x > last_x || y > last_y) return;
    auto& r = runtime.regs();
    r.ax = std::uint16_t(0x0C00 | value);
    r.bx = 0;
    r.cx = x;
    r.dx = y;
    runtime.machine().call_interrupt(0x10);
}

void draw_glyph(Runtime& runtime, std::uint8_t character) {
    const Position at = runtime.word(work_area::gfx_cursor);
    const auto x0 = std::uint16_t((column_of(at) - 1) * platform::cell_width_dots);
    const auto y0 = std::uint16_t((row_of(at) - 1) * platform::cell_height_dots);
    // the sixth column is blank unless the character joins its right-hand neighbour
    for (int column = 0; column < platform::cell_width_dots; ++column) {
        const std::uint8_t bits = platform::glyph_cell_column(character, column);
        for (int row = 0; row < platform::cell_height_dots; ++row) {
            plot(runtime, std::uint16_t(x0 + column), std::uint16_t(y0 + row), std::uint8_t((bits >> row) & 1));
        }
    }
}

}  // namespace runtime::console

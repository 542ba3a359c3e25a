#include "runtime/console/dots.hpp"

#include <array>

#include "platform/bios/video_bios.hpp"
#include "platform/devices/font_6x8.hpp"
#include "runtime/console/screen_output.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime::console {

namespace {
void set_up_dot_write(platform::Registers& r, platform::DotWrite dot) {
    r.ax = std::uint16_t(0x0C00 | dot.value);
    r.bx = 0;
    r.cx = dot.x;
    r.dx = dot.y;
}
}  // namespace

void plot(Runtime& runtime, std::uint16_t x, std::uint16_t y, std::uint8_t value) {
    if (x > last_x || y > last_y) return;
    set_up_dot_write(runtime.regs(), {x, y, value});
    runtime.machine().call_interrupt(0x10);
}

void draw_glyph(Runtime& runtime, std::uint8_t character) {
    const Position at = runtime.word(work_area::gfx_cursor);
    const auto x0 = std::uint16_t((column_of(at) - 1) * platform::cell_width_dots);
    const auto y0 = std::uint16_t((row_of(at) - 1) * platform::cell_height_dots);
    // the sixth column is blank unless the character joins its right-hand neighbour
    std::array<platform::DotWrite, platform::cell_width_dots * platform::cell_height_dots> dots;
    auto dot = dots.begin();
    for (int column = 0; column < platform::cell_width_dots; ++column) {
        const std::uint8_t bits = platform::glyph_cell_column(character, column);
        for (int row = 0; row < platform::cell_height_dots; ++row)
            *dot++ = {std::uint16_t(x0 + column), std::uint16_t(y0 + row), std::uint8_t((bits >> row) & 1)};
    }
    // A cell lies on the screen: every dot is a call, and the BIOS may take them all at once.
    if (runtime.machine().video_bios().write_dots_in_place(dots)) {
        set_up_dot_write(runtime.regs(), dots.back());
        return;
    }
    for (const platform::DotWrite& each : dots) plot(runtime, each.x, each.y, each.value);
}

}  // namespace runtime::console

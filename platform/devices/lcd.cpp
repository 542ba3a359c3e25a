/*
 * Works out each visible dot on request, from display memory in graphics mode or from console
 * characters and the font in text mode.
 */
#include "platform/devices/lcd.hpp"

#include "platform/devices/font_6x8.hpp"

namespace platform {
void Lcd::set_mode(Mode mode) {
    mode_ = mode;
    if (mode == Mode::text) {
        console_.clear();
    } else {
        clear_display_memory();
    }
}

bool Lcd::pixel(int x, int y) const {
    return inside(x, y) && (memory_.read8(byte_address(x, y)) & dot_mask(x)) != 0;
}

void Lcd::set_pixel(int x, int y, bool set) { write_dot(x, y, set, false); }

void Lcd::clear_display_memory() { memory_.fill(display_segment, 0, display_bytes, 0); }

bool Lcd::visible_dot(int x, int y) const {
    if (mode_ == Mode::graphics) return pixel(x, y);
    if (!inside(x, y)) return false;
    // Dot (13, 10) falls in text row 1, column 2, and is bit 2 of glyph column 1.
    const std::uint8_t code = console_.char_at(y / cell_height_dots, x / cell_width_dots);
    return (glyph_cell_column(code, x % cell_width_dots) >> (y % cell_height_dots)) & 1;
}

}  // namespace platform

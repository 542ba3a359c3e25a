/*
 * Paints the LCD into an RGB buffer in two passes, glass over the whole picture and then a square
 * for each dot. Margins and gaps are skipped by the second pass and so stay glass.
 */
#include "platform/screen/lcd_picture.hpp"

namespace platform {

std::vector<std::uint8_t> render_lcd_rgb(const Lcd& lcd) {
    using namespace lcd_picture;
    std::vector<std::uint8_t> rgb(std::size_t(width_pixels) * height_pixels * 3);
    const auto paint = [&](int px, int py, Colour colour) {
        // Three bytes per pixel: at a width of 984, pixel (12, 12) starts at byte (12 * 984 + 12)
        // * 3 = 35460.
        std::uint8_t* pixel = &rgb[(std::size_t(py) * width_pixels + px) * 3];
        pixel[0] = colour.red, pixel[1] = colour.green, pixel[2] = colour.blue;
    };
    for (int py = 0; py < height_pixels; ++py) {
        for (int px = 0; px < width_pixels; ++px) paint(px, py, glass);
    }
    for (int y = 0; y < Lcd::height_dots; ++y) {
        for (int x = 0; x < Lcd::width_dots; ++x) {
            const Colour colour = lcd.visible_dot(x, y) ? set_dot : clear_dot;
            for (int dy = 0; dy < dot_size_pixels; ++dy) {
                for (int dx = 0; dx < dot_size_pixels; ++dx) paint(dot_origin_x(x) + dx, dot_origin_y(y) + dy, colour);
            }
        }
    }
    return rgb;
}

}  // namespace platform

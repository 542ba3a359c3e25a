#pragma once
// The LCD as a picture: dark dots on the greenish grey of the glass, each
// dot a square of pixels with a thin gap to its neighbours, and a margin of
// glass around the 240x64 dots.  Clear dots are drawn a shade darker than the
// glass, as a real panel shows them.  The PNG file and the web page's canvas
// both show these pixels.
#include <cstdint>
#include <vector>

#include "platform/devices/lcd.hpp"

namespace platform {

namespace lcd_picture {
constexpr int dot_pitch_pixels = 4;  // a dot of 3x3 pixels and a 1-pixel gap
constexpr int dot_size_pixels = 3;
constexpr int margin_pixels = 12;
constexpr int width_pixels = Lcd::width_dots * dot_pitch_pixels + 2 * margin_pixels;
constexpr int height_pixels = Lcd::height_dots * dot_pitch_pixels + 2 * margin_pixels;

struct Colour {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};
constexpr Colour glass{0xA7, 0xB5, 0x9A};
constexpr Colour clear_dot{0x9C, 0xAA, 0x8F};
constexpr Colour set_dot{0x1F, 0x2A, 0x1C};

// The top left pixel of a dot.
constexpr int dot_origin_x(int x) { return margin_pixels + x * dot_pitch_pixels; }
constexpr int dot_origin_y(int y) { return margin_pixels + y * dot_pitch_pixels; }
}  // namespace lcd_picture

// Rows of RGB pixels, top row first, width_pixels x height_pixels.
std::vector<std::uint8_t> render_lcd_rgb(const Lcd& lcd);

}  // namespace platform

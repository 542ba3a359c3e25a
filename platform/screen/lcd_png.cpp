#include "platform/screen/lcd_png.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

std::vector<std::uint8_t> render_lcd_rgb(const Lcd& lcd) {
    using namespace lcd_picture;
    std::vector<std::uint8_t> rgb(std::size_t(width_pixels) * height_pixels * 3);
    const auto paint = [&](int px, int py, Colour colour) {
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

void write_lcd_png(const Lcd& lcd, const std::filesystem::path& path) {
    const std::vector<std::uint8_t> rgb = render_lcd_rgb(lcd);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = lcd_picture::width_pixels;
    image.height = lcd_picture::height_pixels;
    image.format = PNG_FORMAT_RGB;
    // Written through a stream of our own: libpng's own file writer deletes the
    // path it could not write, even when that is a link or a device.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw PngWriteError("cannot write the picture " + path.string() + ": " + std::strerror(errno));
    bool written = png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr) != 0;
    std::string reason = image.message;
    png_image_free(&image);
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    const bool closed = std::fclose(file) == 0;
    if (written && !(flushed && closed)) {
        written = false;
        reason = std::strerror(errno);
    }
    if (!written) throw PngWriteError("cannot write the picture " + path.string() + ": " + reason);
}

}  // namespace platform

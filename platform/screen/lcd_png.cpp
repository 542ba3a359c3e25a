#include "platform/screen/lcd_png.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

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

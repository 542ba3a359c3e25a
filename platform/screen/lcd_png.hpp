#pragma once
// The LCD's picture (lcd_picture.hpp) as a PNG file.
#include <filesystem>
#include <stdexcept>

#include "platform/screen/lcd_picture.hpp"

namespace platform {

class PngWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws PngWriteError with a one-line reason when the file cannot be written.
void write_lcd_png(const Lcd& lcd, const std::filesystem::path& path);

}  // namespace platform

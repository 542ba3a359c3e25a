/*
 * Draws on an Lcd, writes it as a PNG and reads the file back with libpng to compare its size and
 * a few colours. Two further tests make the writing fail, once on opening and once on storing
 * data, and expect PngWriteError.
 */
#include "platform/screen/lcd_png.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <memory>

using namespace platform;

namespace {
struct Picture {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    lcd_picture::Colour at(int x, int y) const {
        // Three bytes a pixel and no padding between rows: with a width of 100, pixel (2, 1)
        // starts at byte 306.
        const std::uint8_t* pixel = &rgb[(std::size_t(y) * width + x) * 3];
        return {pixel[0], pixel[1], pixel[2]};
    }
};

Picture read_png(const std::filesystem::path& path) {
    png_image image;
    // libpng's simplified reader requires a zeroed structure with its version set before the first
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) throw std::runtime_error(image.message);
    // The format must be chosen before the buffer is sized, because PNG_IMAGE_SIZE depends on it.
    image.format = PNG_FORMAT_RGB;
    Picture picture{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) throw std::runtime_error(image.message);
    return picture;
}

int brightness(lcd_picture::Colour colour) { return colour.red + colour.green + colour.blue; }
}  // namespace

TEST(LcdPng, APictureReadsBackWithItsSizeAndItsDots) {
    auto memory = std::make_unique<Memory>();
    TextConsole console;
    Lcd lcd(*memory, console);
    lcd.set_mode(Lcd::Mode::graphics);
    lcd.set_pixel(10, 20, true);

    const auto path = std::filesystem::path(testing::TempDir()) / "lcd_png_test.png";
    write_lcd_png(lcd, path);
    const Picture picture = read_png(path);
    // Removed before the checks, so a failed expectation leaves no file behind.
    std::filesystem::remove(path);

    EXPECT_EQ(picture.width, std::uint32_t(lcd_picture::width_pixels));
    EXPECT_EQ(picture.height, std::uint32_t(lcd_picture::height_pixels));
    // One pixel in from the dot's origin, to sample the dot itself; dot 11 is its unset neighbour.
    const auto set = picture.at(lcd_picture::dot_origin_x(10) + 1, lcd_picture::dot_origin_y(20) + 1);
    const auto clear = picture.at(lcd_picture::dot_origin_x(11) + 1, lcd_picture::dot_origin_y(20) + 1);
    const auto margin = picture.at(0, 0);
    EXPECT_LT(brightness(set), brightness(clear) / 3);
    EXPECT_GT(clear.green, clear.blue);  // the greenish glass
    EXPECT_GE(brightness(margin), brightness(clear));
}

TEST(LcdPng, AFileThatCannotBeWrittenIsAnErrorWithItsName) {
    auto memory = std::make_unique<Memory>();
    TextConsole console;
    Lcd lcd(*memory, console);
    const std::filesystem::path path = "/nonexistent-folder/picture.png";
    try {
        write_lcd_png(lcd, path);
        FAIL() << "no error";
    } catch (const PngWriteError& error) {
        EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    }
}

TEST(LcdPng, APictureThatCannotBeWrittenLeavesTheNamedLinkInPlace) {
    auto memory = std::make_unique<Memory>();
    TextConsole console;
    Lcd lcd(*memory, console);
    const auto link = std::filesystem::path(testing::TempDir()) / "lcd_png_full_link.png";
    // A link left by an earlier run would make create_symlink throw.
    std::filesystem::remove(link);
    // On Linux /dev/full can be opened but refuses written data as if the disk were full, so the
    // failure comes only after opening.
    std::filesystem::create_symlink("/dev/full", link);
    EXPECT_THROW(write_lcd_png(lcd, link), PngWriteError);
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link was deleted";
    std::filesystem::remove(link);
}

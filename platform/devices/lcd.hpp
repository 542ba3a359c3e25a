#pragma once
// The 240x64 dot LCD.  In text mode it shows the text console, each cell
// drawn as 6x8 dots with the system font.  In graphics mode it shows the
// display memory at B000h:0000: 64 rows of 30 bytes, one bit per dot, bit 7
// of each byte the leftmost of its eight dots (so the dot at x, y is bit
// 7 - x % 8 of byte y * 30 + x / 8).  The LCD reads the memory whenever it is
// looked at, so what a program writes there is what the display shows.
#include <cstdint>

#include "platform/devices/text_console.hpp"
#include "platform/memory.hpp"

namespace platform {

class Lcd {
public:
    static constexpr int width_dots = 240;
    static constexpr int height_dots = 64;
    static constexpr int bytes_per_row = width_dots / 8;
    static constexpr int display_bytes = bytes_per_row * height_dots;  // 1920
    static constexpr std::uint16_t display_segment = 0xB000;

    enum class Mode { text, graphics };

    Lcd(Memory& memory, TextConsole& console) : memory_(memory), console_(console) {}

    Mode mode() const { return mode_; }
    // Switching the mode clears what the new mode shows: the text console
    // (cursor home) or the display memory.
    void set_mode(Mode mode);

    // The display memory, whatever the mode; dots outside 240x64 read as clear
    // and ignore writes.
    bool pixel(int x, int y) const;
    void set_pixel(int x, int y, bool set);
    // The BIOS's dot write: `value`, or the dot exclusive-or `value`.
    // (Here: a glyph on the graphics screen is 48 of them.)
    void write_dot(int x, int y, bool value, bool exclusive) {
        if (!inside(x, y)) return;
        const std::uint32_t address = byte_address(x, y);
        const std::uint8_t old = memory_.read8(address);
        const std::uint8_t mask = dot_mask(x);
        const bool set = exclusive ? ((old & mask) != 0) != value : value;
        memory_.write8(address, std::uint8_t(set ? old | mask : old & ~mask));
    }
    void clear_display_memory();

    // The dot as the display shows it now, in either mode.
    bool visible_dot(int x, int y) const;

    const TextConsole& console() const { return console_; }

private:
    static bool inside(int x, int y) { return x >= 0 && x < width_dots && y >= 0 && y < height_dots; }
    static std::uint32_t byte_address(int x, int y) {
        return linear(display_segment, std::uint16_t(y * bytes_per_row + x / 8));
    }
    static std::uint8_t dot_mask(int x) { return std::uint8_t(0x80 >> (x % 8)); }

    Memory& memory_;
    TextConsole& console_;
    Mode mode_ = Mode::text;
};

}  // namespace platform

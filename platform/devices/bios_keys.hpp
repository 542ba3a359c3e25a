#pragma once
// Keys as the keyboard BIOS returns them: the PC scan code in the high byte,
// the character in the low byte.  Keys that type no character (function and
// cursor keys) have character 0.
#include <cstdint>

namespace platform::bios_key {

constexpr std::uint16_t make(std::uint8_t scan_code, std::uint8_t character) {
    return std::uint16_t(scan_code << 8 | character);
}
constexpr std::uint8_t scan_code(std::uint16_t key) { return std::uint8_t(key >> 8); }
constexpr std::uint8_t character(std::uint16_t key) { return std::uint8_t(key); }

constexpr std::uint16_t escape = make(0x01, 0x1B);
constexpr std::uint16_t backspace = make(0x0E, 0x08);
constexpr std::uint16_t tab = make(0x0F, 0x09);
constexpr std::uint16_t enter = make(0x1C, 0x0D);

constexpr std::uint16_t function_key(int number) {  // F1 .. F10
    return make(std::uint8_t(0x3B + number - 1), 0);
}
constexpr std::uint16_t home = make(0x47, 0);
constexpr std::uint16_t up = make(0x48, 0);
constexpr std::uint16_t page_up = make(0x49, 0);
constexpr std::uint16_t left = make(0x4B, 0);
constexpr std::uint16_t right = make(0x4D, 0);
constexpr std::uint16_t end = make(0x4F, 0);
constexpr std::uint16_t down = make(0x50, 0);
constexpr std::uint16_t page_down = make(0x51, 0);
constexpr std::uint16_t insert = make(0x52, 0);
constexpr std::uint16_t del = make(0x53, 0);

}  // namespace platform::bios_key

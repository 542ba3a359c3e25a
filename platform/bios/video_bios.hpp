#pragma once
// Interrupt 10h, the video BIOS: the mode (07h text, 0Ah the 240x64 dot
// graphics), the cursor of page 0, the character at the cursor, and dots.
#include <cstdint>

namespace platform {

class Machine;
class Lcd;
class TextConsole;

namespace video_mode {
constexpr std::uint8_t text = 0x07;
constexpr std::uint8_t graphics = 0x0A;
}  // namespace video_mode

class VideoBios {
public:
    VideoBios(Machine& machine, Lcd& lcd, TextConsole& console);

private:
    void handle(Machine& machine);

    Lcd& lcd_;
    TextConsole& console_;
};

}  // namespace platform

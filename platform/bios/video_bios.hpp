#pragma once
// Interrupt 10h, the video BIOS: the mode (07h text, 0Ah the 240x64 dot
// graphics), the cursor of page 0, the character at the cursor, and dots.
#include <cstdint>
#include <span>

namespace platform {

class Machine;
class Lcd;
class TextConsole;

namespace video_mode {
constexpr std::uint8_t text = 0x07;
constexpr std::uint8_t graphics = 0x0A;
}  // namespace video_mode

// One dot write, function 0Ch: CX, DX and AL.
struct DotWrite {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint8_t value = 0;
};

class VideoBios {
public:
    VideoBios(Machine& machine, Lcd& lcd, TextConsole& console);

    // Dot writes that host code would make one after another through INT 10h
    // (a glyph's 48): when each call would come straight here and back, they
    // are all written at once, with the frame and flags that the calls leave
    // behind, and the answer is true; the registers are the caller's to set.
    // False, writing nothing, when INT 10h leads elsewhere or an interrupt
    // could come in between: then the calls must be made.
    bool write_dots_in_place(std::span<const DotWrite> dots);
    // The call that host code is about to make through INT 10h with the
    // registers it has set: when it would come straight here and back, it is
    // answered here, with the frame, flags and registers it leaves, and the
    // answer is true; false, doing nothing, when the call must be made.
    bool call_in_place();

private:
    void handle(Machine& machine);
    void write_dot(DotWrite dot);

    Machine& machine_;
    Lcd& lcd_;
    TextConsole& console_;
};

}  // namespace platform

#pragma once
// Interrupt 61h, the palmtop's BIOS extension: card mapping, the cursor,
// the display mode switch, the display refresh, beeps and tones (logged by
// the speaker), the keyboard layout code.
#include <cstdint>

namespace platform {

class Machine;

class PalmtopBios {
public:
    explicit PalmtopBios(Machine& machine);

    std::uint8_t cursor_state() const { return cursor_state_; }
    unsigned beeps() const { return beeps_; }
    // Function 12h calls: the program asked for the display memory to be shown.
    unsigned refreshes() const { return refreshes_; }

private:
    void handle(Machine& machine);

    std::uint8_t cursor_state_ = 2;  // shown, as at the DOS prompt
    unsigned beeps_ = 0;
    unsigned refreshes_ = 0;
};

}  // namespace platform

#pragma once
// SCREEN n: text (0) or graphics (1).  Program end uses it to leave text mode on.
#include <cstdint>

namespace runtime {

class Runtime;

// Stores the mode; only a change of mode sets the BIOS video mode (which clears the screen).
void select_screen_mode(Runtime& runtime, std::uint16_t mode);

}  // namespace runtime

#pragma once
// The screen as text, as --screen and {dump} write it.  Text mode: 8 lines of
// exactly 40 characters, each cell's code-page-437 character in UTF-8 (NUL
// shown as a blank).  Graphics mode: 64 lines of 240 characters, '#' for a
// set dot and '.' for a clear one.  Every line ends in a newline.
#include <string>

#include "platform/devices/lcd.hpp"

namespace platform {

std::string screen_dump(const Lcd& lcd);

}  // namespace platform

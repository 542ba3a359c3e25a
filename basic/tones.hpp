#pragma once
// A tone by note number and duration as compiled code makes it (4Fh: BX =
// the note number 0..25, AX = the duration).
#include <cstdint>

#include "basic/basic.hpp"

namespace basic {

void sound(Basic& basic, std::int16_t note, std::int16_t duration);

}  // namespace basic

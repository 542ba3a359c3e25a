#pragma once
// BEEP (00h) and a tone by note number and duration (4Fh: BX = note, AX = duration).
#include <cstdint>

#include "basic/basic.hpp"

namespace basic {

void beep(Basic& basic);
void sound(Basic& basic, std::int16_t note, std::int16_t duration);

}  // namespace basic

#pragma once
// Strings made of character codes: CHR$ (78h, the code in AX) and STRING$
// of a code (8Ah, the count in BX and the code in AX).
#include <cstdint>

#include "basic/strings.hpp"

namespace basic {

String chr(std::int16_t code);
String string_chars(std::int16_t count, std::int16_t code);

}  // namespace basic

#pragma once
// STR$ as compiled code has it: the real expression evaluated, then 88h
// (7 significant digits) or 89h (the count in AX), which leaves the number
// text without its trailing blank on the string stack.
#include <cstdint>

#include "basic/basic.hpp"
#include "basic/strings.hpp"
#include "basic/values.hpp"

namespace basic {

String str(Real value);
String str(Real value, std::int16_t digits);

}  // namespace basic

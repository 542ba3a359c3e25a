#pragma once
// Numbers as strings and strings as numbers: STR$ (88h with 7 significant
// digits, 89h with the count in AX) leaves the text of a real expression on
// the string stack; VAL (76h) reads a number from a string onto the
// real-number stack, from where the assignment stores it.
#include <cstdint>

#include "basic/basic.hpp"
#include "basic/strings.hpp"
#include "basic/values.hpp"

namespace basic {

String str(Real value);
String str(Real value, std::int16_t digits);
// LET target = VAL(text).
void let_val(Basic& basic, DoubleVar target, const String& text);

}  // namespace basic

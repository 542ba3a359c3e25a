#pragma once
// The library's number-to-text routine as its callers run it (STR$, PRINT,
// PRINT #, the line trace, the error report): the requested digit count d and
// d + 1 stand in the work area's two number-formatting words while the text
// is formed, and stay there for a program to read afterwards.
#include <optional>
#include <string>

#include "runtime/numbers/number_text.hpp"
#include "runtime/numbers/real.hpp"

namespace runtime {
class Runtime;
}

namespace runtime::numbers {

// format_real(x, digits) with the two words written first.
std::optional<std::string> run_format_real(Runtime& runtime, Real x, int digits);
// The same as format_real_text() forms it.
std::optional<NumberText> run_format_real_text(Runtime& runtime, Real x, int digits);

}  // namespace runtime::numbers

#pragma once
// File names as the file services hand them to DOS.
#include <cstdint>

namespace runtime {
class Runtime;
}

namespace runtime::files {

// Pops the top string and copies at most 255 of its characters into
// `line_buffer` with a 0 behind them, a-z made A-Z when `upper_case`;
// answers the length copied.
std::uint16_t name_to_asciiz(Runtime& runtime, bool upper_case);

}  // namespace runtime::files

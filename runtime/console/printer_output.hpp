#pragma once
// The library's printer output on printer 0 through the BIOS (interrupt
// 17h).  printer_column counts the characters sent since the last printer
// line end.  A routine that fails has stored the error number in err_code
// and returns false; the service then raises it.
#include <cstdint>

#include "platform/memory.hpp"

namespace runtime {
class Runtime;
}

namespace runtime::console {

// One byte, with the status check: out of paper 27, I/O error 57, time-out 24.
bool printer_out(Runtime& runtime, std::uint8_t character);
// printer_out, and the column advances (after a failure as well).
bool printer_put(Runtime& runtime, std::uint8_t character);
// Bit 15 of the count is ignored; stops at the first failing byte.
bool printer_put_text(Runtime& runtime, platform::FarPtr text, std::uint16_t count);
// CR, then LF if the CR went out; the column is 0 afterwards in every case.
bool printer_new_line(Runtime& runtime);

// Raises the error a failed printer routine stored.
[[noreturn]] void raise_printer_error(Runtime& runtime);

}  // namespace runtime::console

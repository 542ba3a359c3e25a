#pragma once
// The library's one way of calling DOS: interrupt 21h with the registers as
// loaded, a critical error recorded by the library's interrupt 24h handler
// meanwhile, and a failure turned into the BASIC error number.
#include <cstdint>

namespace runtime {

class Runtime;

// Calls DOS.  On success returns 0 with the carry flag clear and DOS's
// results in the registers.  On failure (carry from DOS, or a critical error
// that was answered with ignore) stores the error number in `err_code` and
// AX, sets the carry flag and returns the number; the caller raises it or
// passes it on.
std::uint16_t dos_call(Runtime& runtime);

// dos_call, raising the error when there is one.
void dos_call_or_raise(Runtime& runtime);

// The translation tables: a DOS error code (AX after a failed call), and a
// critical-error code (the low 4 bits of DI at interrupt 24h).
std::uint16_t dos_error_number(std::uint16_t dos_code);
std::uint16_t critical_error_number(std::uint16_t critical_code);

}  // namespace runtime

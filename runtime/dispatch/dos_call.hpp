#pragma once
// The library's one way of calling DOS: interrupt 21h with the registers as
// loaded, a critical error recorded by the library's interrupt 24h handler
// meanwhile, and a failure turned into the BASIC error number.
#include <cstdint>

#include "platform/dos/dos.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime {

// What dos_call() answers once DOS has returned: the critical error recorded
// meanwhile or the carry DOS set, turned into the error number.
std::uint16_t dos_call_outcome(Runtime& runtime);

// Calls DOS.  On success returns 0 with the carry flag clear and DOS's
// results in the registers.  On failure (carry from DOS, or a critical error
// that was answered with ignore) stores the error number in `err_code` and
// AX, sets the carry flag and returns the number; the caller raises it or
// passes it on.  (Inline: every PRINT # item is a DOS write.)
inline std::uint16_t dos_call(Runtime& runtime) {
    auto& r = runtime.regs();
    // The work area is reached through SS: DOS calls often need DS elsewhere.
    runtime.memory().write16(r.ss, work_area::crit_error, 0);
    // A file write goes to DOS without the interrupt when it would come straight
    // back; no critical error can come between then.
    platform::Dos& dos = runtime.machine().dos();
    if (dos.files().write_in_place(dos.current_psp())) [[likely]] {
        if (!r.carry()) return 0;
    } else {
        runtime.machine().call_interrupt(0x21);
    }
    return dos_call_outcome(runtime);
}

// dos_call, raising the error when there is one.
void dos_call_or_raise(Runtime& runtime);

// The translation tables: a DOS error code (AX after a failed call), and a
// critical-error code (the low 4 bits of DI at interrupt 24h).
std::uint16_t dos_error_number(std::uint16_t dos_code);
std::uint16_t critical_error_number(std::uint16_t critical_code);

}  // namespace runtime

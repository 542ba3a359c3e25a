/*
 * Turns the state DOS leaves behind into one BASIC error number. A recorded critical error is
 * looked at first, then the carry flag with the code in AX; the number found goes to err_code and
 * AX, and a caller may raise it.
 */
#include "runtime/dispatch/dos_call.hpp"

#include "platform/dos/dos.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime {

namespace {
namespace wa = work_area;

// Indexed by DOS code 0 to 18: code 2 gives 53, and code 19 or higher falls back to 51.
constexpr std::uint16_t dos_errors[] = {51, 51, 53, 76, 67, 75, 51, 51, 7,  51,
                                        51, 51, 51, 51, 51, 53, 75, 74, 53};
constexpr std::uint16_t critical_errors[16] = {70, 57, 71, 51, 72, 51, 72, 72, 72, 27, 72, 72, 57, 51, 51, 51};
constexpr std::uint16_t no_translation = 51;
}  // namespace

std::uint16_t dos_error_number(std::uint16_t dos_code) {
    return dos_code < std::size(dos_errors) ? dos_errors[dos_code] : no_translation;
}

std::uint16_t critical_error_number(std::uint16_t critical_code) { return critical_errors[critical_code & 0x0F]; }

std::uint16_t dos_call_outcome(Runtime& runtime) {
    auto& r = runtime.regs();
    auto& memory = runtime.memory();
    const std::uint16_t data_seg = r.ss;
    const std::uint16_t critical = memory.read16(data_seg, wa::crit_error);
    std::uint16_t error = 0;
    // The interrupt 24h handler stores its code plus 1, so 0 means none: a stored 3 is code 2,
    // error 71.
    if (critical != 0)
        error = critical_error_number(std::uint16_t(critical - 1));
    else if (r.carry())
        error = dos_error_number(r.ax);
    if (error == 0) return 0;
    memory.write16(data_seg, wa::err_code, error);
    r.ax = error;
    r.set_carry(true);
    return error;
}

void dos_call_or_raise(Runtime& runtime) {
    if (const std::uint16_t error = dos_call(runtime); error != 0) runtime.raise(error);
}

}  // namespace runtime

// The library's handlers for interrupts 00h, 04h, 23h and 24h while a
// program runs.  Each is a host entry followed by an IRET in the library's
// segment; a handler that returns lets that IRET end the interrupt.
#include "runtime/dispatch/interrupt_handlers.hpp"

#include <cstdio>

#include "runtime/dispatch/library_layout.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime {

namespace {
namespace wa = work_area;

constexpr std::uint16_t division_by_zero = 11;
constexpr std::uint16_t overflow = 6;

// A division fault in the program's code is error 11.  The library's own
// code has no division that can fault; the only way its segment can stand
// in the frame is CALL INTERRUPT 0, whose return point in the library is
// where the interrupted routine goes on, as after any interrupt routine.
void division_fault(Runtime& runtime) {
    if (runtime.frame_return().segment == runtime.library_seg()) return;
    runtime.raise(division_by_zero);
}

void overflow_trap(Runtime& runtime) { runtime.raise(overflow); }

void ctrl_break(Runtime&) {}

// DOS reaches this handler on the stack of the DOS call, the program's data
// segment (the library calls DOS from there); DI carries the error code, AL
// the answer.
void critical_error(Runtime& runtime) {
    auto& r = runtime.regs();
    runtime.memory().write16(r.ss, wa::crit_error, std::uint16_t((r.di & 0x0F) + 1));
    r.set_al(0);  // ignore
}

using Handler = void (*)(Runtime&);

Handler handler_of(std::uint8_t number) {
    switch (number) {
    case 0x00: return division_fault;
    case 0x04: return overflow_trap;
    case 0x23: return ctrl_break;
    default: return critical_error;
    }
}
}  // namespace

void define_interrupt_handlers(Runtime& runtime) {
    for (std::uint16_t k = 0; k < std::size(library_layout::handled_interrupts); ++k) {
        const std::uint8_t number = library_layout::handled_interrupts[k];
        char name[48];
        std::snprintf(name, sizeof name, "library interrupt %02Xh handler", number);
        const Handler handler = handler_of(number);
        runtime.machine().host_entries().define(
            platform::HostEntryId(library_entry::interrupt_handler_first + k), name,
            [&runtime, handler](platform::Machine& machine) {
                runtime.set_library_seg(machine.regs().cs);
                runtime.run_entry(handler);
            });
    }
}

}  // namespace runtime

// Service 00h beep: the palmtop BIOS's audible signal.
#include "runtime/dispatch/control_services.hpp"
#include "runtime/dispatch/runtime.hpp"

namespace runtime {

void beep(Runtime& runtime) {
    runtime.regs().ax = 0x1501;
    runtime.machine().call_interrupt(0x61);
}

}  // namespace runtime

#include "runtime/console/keyboard.hpp"

#include "platform/bios/keyboard_bios.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime::console {

namespace {
// The keyboard BIOS call the registers ask for, answered in place where it would come straight back.
void call_keyboard_bios(Runtime& runtime) {
    if (!runtime.machine().keyboard_bios().call_in_place()) runtime.machine().call_interrupt(0x16);
}

std::uint16_t read_key(Runtime& runtime) {
    runtime.regs().set_ah(0x00);
    call_keyboard_bios(runtime);
    return runtime.regs().ax;
}
}  // namespace

bool key_available(Runtime& runtime) {
    auto& r = runtime.regs();
    r.set_ah(0x01);
    call_keyboard_bios(runtime);
    return !r.zero();
}

std::uint16_t next_key(Runtime& runtime) {
    for (;;) {
        if (key_available(runtime)) return read_key(runtime);
        if (runtime.word(work_area::com_open) == 0) return read_key(runtime);
    }
}

}  // namespace runtime::console

#include "runtime/console/keyboard.hpp"

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime::console {

namespace {
std::uint16_t read_key(Runtime& runtime) {
    runtime.regs().set_ah(0x00);
    runtime.machine().call_interrupt(0x16);
    return runtime.regs().ax;
}
}  // namespace

bool key_available(Runtime& runtime) {
    auto& r = runtime.regs();
    r.set_ah(0x01);
    runtime.machine().call_interrupt(0x16);
    return !r.zero();
}

std::uint16_t next_key(Runtime& runtime) {
    for (;;) {
        if (key_available(runtime)) return read_key(runtime);
        if (runtime.word(work_area::com_open) == 0) return read_key(runtime);
    }
}

}  // namespace runtime::console

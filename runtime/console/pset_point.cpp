// PSET and POINT: one dot.
#include "runtime/console/console_services.hpp"
#include "runtime/console/dots.hpp"
#include "runtime/console/screen_output.hpp"
#include "runtime/dispatch/runtime.hpp"

namespace runtime::console {

void pset(Runtime& runtime) {
    require_graphics(runtime);
    const auto& r = runtime.regs();
    // x is in BX, y in AX. Only the lowest bit of SI counts, so colour 2 clears the dot and 3 sets
    // it.
    plot(runtime, r.bx, r.ax, std::uint8_t(r.si & 1));
}

void point(Runtime& runtime) {
    require_graphics(runtime);
    auto& r = runtime.regs();
    if (r.bx > last_x || r.ax > last_y) {
        r.ax = 0xFFFF;
        return;
    }
    // The coordinates move to CX and DX before AX and BX are overwritten for the call.
    r.cx = r.bx;
    r.dx = r.ax;
    r.ax = 0x0D00;
    r.bx = 0;
    runtime.machine().call_interrupt(0x10);
    r.ax = std::uint16_t(std::int16_t(std::int8_t(r.al())));
}

}  // namespace runtime::console

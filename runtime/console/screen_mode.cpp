/*
 * Switches between text and graphics by checking the mode, recording it and calling the video BIOS
 * only on a change, so selecting the current mode again keeps the picture.
 */
#include "runtime/console/screen_mode.hpp"

#include "runtime/console/console_services.hpp"
#include "runtime/console/screen_output.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime {

void select_screen_mode(Runtime& runtime, std::uint16_t mode) {
    // Checked before the store, so a bad mode leaves the current one recorded.
    if (mode > 1) runtime.raise(5);
    const std::uint16_t old_mode = runtime.word(work_area::graphics_mode);
    runtime.set_word(work_area::graphics_mode, mode);
    if (old_mode == mode) return;
    auto& r = runtime.regs();
    r.ax = mode == 0 ? 0x0007 : 0x000A;  // setting the mode clears the screen
    runtime.machine().call_interrupt(0x10);
    // The graphics cursor lives in the work area, so it is homed here.
    runtime.set_word(work_area::gfx_cursor, console::position(1, 1));
}

void console::screen_mode(Runtime& runtime) { select_screen_mode(runtime, runtime.regs().ax); }

}  // namespace runtime

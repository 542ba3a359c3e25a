/*
 * Clears the screen by scrolling in text mode and by zeroing the display memory in graphics mode;
 * both ways end with the cursor position set to row 1, column 1.
 */
#include "platform/devices/lcd.hpp"
#include "runtime/console/console_services.hpp"
#include "runtime/console/screen_output.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime::console {

void cls(Runtime& runtime) {
    if (!is_graphics(runtime)) {
        // the console scrolls the whole screen away; the 8 is fixed, not screen_rows
        set_cursor(runtime, position(8, 1));
        for (int k = 0; k < 8; ++k) new_line(runtime);
        set_cursor(runtime, position(1, 1));
        return;
    }
    runtime.memory().fill(platform::layout::display_seg, 0, platform::Lcd::display_bytes, 0);
    // Asks the palmtop BIOS to show the display memory, so it must follow the fill.
    runtime.regs().set_ah(0x12);
    runtime.machine().call_interrupt(0x61);
    runtime.set_word(work_area::gfx_cursor, position(1, 1));
}

}  // namespace runtime::console

/*
 * Collects keys into line_buffer and echoes them until Enter, then leaves the length and start of
 * the line in the work area for the INPUT routines. One counter serves as the next free index and
 * as the number of characters that may be erased, so buffer and screen shrink together.
 */
#include "runtime/console/line_editor.hpp"

#include "platform/devices/bios_keys.hpp"
#include "runtime/console/keyboard.hpp"
#include "runtime/console/screen_output.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime::console {

namespace {
constexpr std::uint16_t longest_line = 255;

void show_cursor(Runtime& runtime, std::uint8_t shape) {
    auto& r = runtime.regs();
    r.ax = 0x0F01;
    r.set_bl(shape);
    runtime.machine().call_interrupt(0x61);
}

// Stepping back only moves the cursor, so a blank overwrites the character and a second step
// returns to its place.
void erase_one(Runtime& runtime) {
    cursor_back(runtime);
    put_char(runtime, ' ');
    cursor_back(runtime);
}
}  // namespace

void read_line(Runtime& runtime) {
    runtime.set_word(work_area::line_ptr, work_area::line_buffer);
    // Shape 2 is not stored in cursor_shape, so the program's own choice is still there to restore
    // at the end.
    show_cursor(runtime, 2);
    std::uint16_t typed = 0;
    for (;;) {
        const std::uint16_t key = next_key(runtime);
        const std::uint8_t character = platform::bios_key::character(key);
        if (character == 0x08 || key == platform::bios_key::left) {
            if (typed > 0) {
                --typed;
                erase_one(runtime);
            }
        } else if (character == 0x1B) {
            for (; typed > 0; --typed) erase_one(runtime);
        } else if (character == 0x0D) {
            break;
        } else if (typed < longest_line) {
            // The index is at most 254 here, which leaves byte 255 for the closing 0. Once 255
            // characters are held, further ones are dropped without an echo.
            runtime.set_byte(std::uint16_t(work_area::line_buffer + typed), character);
            ++typed;
            put_char(runtime, character);
        }
    }
    runtime.set_byte(std::uint16_t(work_area::line_buffer + typed), 0);
    runtime.set_word(work_area::line_length, typed);
    show_cursor(runtime, runtime.byte(work_area::cursor_shape));
}

}  // namespace runtime::console

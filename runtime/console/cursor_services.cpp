// LOCATE, CSRLIN, POS, the SCREEN(row, col) function and the cursor switch.
#include "runtime/console/console_services.hpp"
#include "runtime/console/screen_output.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime::console {

namespace {
// A row or column equal to this keeps its current value. Limits come from single bytes, so no
// valid coordinate can collide with it.
constexpr std::uint16_t keep = 0x8000;

// The keep test must come first, since 0x8000 would fail the range check and raise error 5. A
// value that passes is at most `last`, so narrowing to a byte loses nothing.
std::uint8_t checked(Runtime& runtime, std::uint16_t value, std::uint8_t current, std::uint8_t last) {
    if (value == keep) return current;
    if (value < 1 || value > last) runtime.raise(5);
    return std::uint8_t(value);
}
}  // namespace

void locate(Runtime& runtime) {
    // Both arguments are copied out before get_cursor, which in text mode loads AH and BH for its
    // BIOS call.
    const std::uint16_t row_argument = runtime.regs().bx;
    const std::uint16_t column_argument = runtime.regs().ax;
    const Position at = get_cursor(runtime);
    const std::uint8_t row = checked(runtime, row_argument, row_of(at), runtime.byte(work_area::screen_rows));
    const std::uint8_t column = checked(runtime, column_argument, column_of(at), runtime.byte(work_area::screen_cols));
    set_cursor(runtime, position(row, column));
}

void set_cursor_visible(Runtime& runtime) {
    auto& r = runtime.regs();
    // Any nonzero argument selects shape 2. The stored shape is what read_line goes back to after
    // a line is typed.
    const std::uint8_t shape = r.ax == 0 ? 0 : 2;
    runtime.set_byte(work_area::cursor_shape, shape);
    r.ax = 0x0F01;
    r.set_bl(shape);
    runtime.machine().call_interrupt(0x61);
}

void csrlin(Runtime& runtime) { runtime.regs().ax = row_of(get_cursor(runtime)); }

void pos(Runtime& runtime) { runtime.regs().ax = column_of(get_cursor(runtime)); }

void screen_char(Runtime& runtime) {
    auto& r = runtime.regs();
    if (is_graphics(runtime)) {
        r.ax = 0;
        return;
    }
    // no range check: the BIOS reads whatever place it is given
    const Position wanted = position(std::uint8_t(r.bx), std::uint8_t(r.ax));
    // In text mode the BIOS reads the character under the cursor, so the cursor moves there and is
    // put back afterwards.
    const Position saved = get_cursor(runtime);
    set_cursor(runtime, wanted);
    r.set_ah(0x08);
    r.set_bh(0);
    runtime.machine().call_interrupt(0x10);
    // Taken out before set_cursor reuses the registers. Widening the byte then clears the
    // attribute the BIOS left in AH.
    const std::uint8_t character = r.al();
    set_cursor(runtime, saved);
    r.ax = character;
}

}  // namespace runtime::console

/*
 * Sends bytes to the printer BIOS and turns its status into error numbers. Text goes down through
 * the column-counting routine to the single-byte one, and a failure travels back up as false with
 * err_code set. raise_printer_error reads that word, so it belongs directly after a failed call.
 */
#include "runtime/console/printer_output.hpp"

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime::console {

namespace {
namespace status {
constexpr std::uint8_t time_out = 0x01;
constexpr std::uint8_t io_error = 0x08;
constexpr std::uint8_t out_of_paper = 0x20;
constexpr std::uint8_t failed = time_out | io_error | out_of_paper;
}  // namespace status

// Called only with a failure bit set, so 24 is left for a time-out alone. With several bits the
// first test wins: 0x28 gives 27.
std::uint16_t error_of(std::uint8_t printer_status) {
    if (printer_status & status::out_of_paper) return 27;
    if (printer_status & status::io_error) return 57;
    return 24;
}
}  // namespace

bool printer_out(Runtime& runtime, std::uint8_t character) {
    auto& r = runtime.regs();
    // Storing the byte in the whole of AX also sets AH to 0, the BIOS function that prints a
    // character.
    r.ax = character;
    r.dx = 0;
    runtime.machine().call_interrupt(0x17);
    if ((r.ah() & status::failed) == 0) return true;
    runtime.set_word(work_area::err_code, error_of(r.ah()));
    return false;
}

bool printer_put(Runtime& runtime, std::uint8_t character) {
    const bool sent = printer_out(runtime, character);
    runtime.set_word(work_area::printer_column, std::uint16_t(runtime.word(work_area::printer_column) + 1));
    return sent;
}

bool printer_put_text(Runtime& runtime, platform::FarPtr text, std::uint16_t count) {
    // A count of 0x8005 sends 5 characters.
    count &= 0x7FFF;
    for (std::uint16_t k = 0; k < count; ++k) {
        if (!printer_put(runtime, runtime.memory().read8(text.segment, std::uint16_t(text.offset + k)))) return false;
    }
    return true;
}

bool printer_new_line(Runtime& runtime) {
    // Uses printer_out directly because CR and LF take no column.
    const bool sent = printer_out(runtime, '\r') && printer_out(runtime, '\n');
    runtime.set_word(work_area::printer_column, 0);
    return sent;
}

void raise_printer_error(Runtime& runtime) { runtime.raise(runtime.word(work_area::err_code)); }

}  // namespace runtime::console

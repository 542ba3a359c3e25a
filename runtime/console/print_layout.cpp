// Print zones, TAB and line ends, on the screen and on the printer.  The
// padding blanks come from the 16 blanks of blank_run and never allocate.
#include "runtime/console/console_services.hpp"
#include "runtime/console/printer_output.hpp"
#include "runtime/console/screen_output.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime::console {

namespace {
constexpr std::uint16_t zone_width = 14;

platform::FarPtr blank_run(Runtime& runtime) { return {work_area::blank_run, runtime.data_seg()}; }
}  // namespace

void print_comma(Runtime& runtime) {
    const std::uint16_t column = column_of(get_cursor(runtime)) - 1;
    const std::uint16_t blanks = zone_width - column % zone_width;
    // only columns 1 and 15 start zones: a zone that cannot be filled ends the line
    if (column + blanks + zone_width >= runtime.byte(work_area::screen_cols)) {
        new_line(runtime);
        return;
    }
    put_text(runtime, blank_run(runtime), blanks);
}

void print_newline(Runtime& runtime) { new_line(runtime); }

void tab(Runtime& runtime) {
    std::uint16_t target = runtime.regs().ax & 0xFF;
    if (target == 0) target = 1;
    std::uint16_t column = column_of(get_cursor(runtime));
    if (target < column) {
        new_line(runtime);
        column = 1;
    }
    // no reduction by the line width: the blanks wrap as any text does
    for (; column < target; ++column) put_char(runtime, ' ');
}

void lprint_comma(Runtime& runtime) {
    const std::uint16_t blanks = zone_width - runtime.word(work_area::printer_column) % zone_width;
    if (!printer_put_text(runtime, blank_run(runtime), blanks)) raise_printer_error(runtime);
}

void lprint_newline(Runtime& runtime) {
    if (!printer_new_line(runtime)) raise_printer_error(runtime);
}

void lprint_tab(Runtime& runtime) {
    // the printer counts columns from 0, so TAB(0) becomes 255
    const auto target = std::uint16_t((runtime.regs().ax - 1) & 0xFF);
    if (target < runtime.word(work_area::printer_column) && !printer_new_line(runtime)) raise_printer_error(runtime);
    while (runtime.word(work_area::printer_column) < target) {
        if (!printer_put(runtime, ' ')) raise_printer_error(runtime);
    }
}

}  // namespace runtime::console

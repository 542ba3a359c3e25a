// The report of an error that is not trapped, and the program end behind it.
#include <string>

#include "runtime/console/screen_mode.hpp"
#include "runtime/console/screen_output.hpp"
#include "runtime/dispatch/lifecycle_services.hpp"
#include "runtime/dispatch/raise_routine.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/numbers/number_text_run.hpp"
#include "runtime/numbers/real_convert.hpp"

namespace runtime {

namespace {
namespace wa = work_area;

void put_text(Runtime& runtime, const std::string& text) {
    for (const char c : text) console::put_char(runtime, std::uint8_t(c));
}

// The number text with 16 digits: a sign position, the digits, a blank.
std::string number_text(Runtime& runtime, numbers::Real value) {
    return numbers::run_format_real(runtime, value, 16).value_or("");
}
}  // namespace

void fatal_report(Runtime& runtime) {
    select_screen_mode(runtime, 0);
    console::new_line(runtime);
    put_text(runtime, "Error" + number_text(runtime, numbers::int_to_real(std::int16_t(runtime.word(wa::error_number)))));
    // A line number is a word from 0 to 65535, shown as such.
    if (const std::uint16_t line = runtime.word(wa::error_line); line != 0)
        put_text(runtime, "at line:" + number_text(runtime, numbers::long_to_real(line)));
    runtime.set_word(wa::in_error_handler, 0);

    end_program(runtime);
    throw ControlTransfer{};
}

}  // namespace runtime

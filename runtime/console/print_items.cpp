// PRINT and LPRINT of strings and numbers, and the line trace.  The text of
// a number goes through the scratch buffer before it is written.
#include "runtime/console/console_services.hpp"
#include "runtime/console/printer_output.hpp"
#include "runtime/console/screen_output.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/numbers/number_text_run.hpp"
#include "runtime/numbers/real_convert.hpp"
#include "runtime/numbers/real_stack.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime::console {

namespace {
platform::FarPtr top_string_text(Runtime& runtime, StringDescriptor& top) {
    top = string_entry(runtime);
    return {top.offset, runtime.word(work_area::string_seg)};
}

platform::FarPtr scratch_text(Runtime& runtime, std::string_view text) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        runtime.set_byte(std::uint16_t(work_area::scratch + k), std::uint8_t(text[k]));
    }
    return {work_area::scratch, runtime.data_seg()};
}
// FAC popped and written as text with 7 significant digits; error 6 (with
// nothing written) for an infinity or a NaN.
std::string popped_number_text(Runtime& runtime) {
    const numbers::Real value = numbers::fac(runtime);
    numbers::real_pop(runtime);
    const std::optional<std::string> text = numbers::run_format_real(runtime, value, 7);
    if (!text) runtime.raise(6);
    return *text;
}
}  // namespace

void print_number(Runtime& runtime) {
    const std::string text = popped_number_text(runtime);
    put_text(runtime, scratch_text(runtime, text), std::uint16_t(text.size()));
}

void lprint_number(Runtime& runtime) {
    const std::string text = popped_number_text(runtime);
    if (!printer_put_text(runtime, scratch_text(runtime, text), std::uint16_t(text.size()))) raise_printer_error(runtime);
}

void print_str(Runtime& runtime) {
    StringDescriptor top;
    const platform::FarPtr text = top_string_text(runtime, top);
    put_text(runtime, text, top.length());
    pop_release(runtime);
}

void lprint_str(Runtime& runtime) {
    StringDescriptor top;
    const platform::FarPtr text = top_string_text(runtime, top);
    // a failing string stays on the string stack for the error path
    if (!printer_put_text(runtime, text, top.length())) raise_printer_error(runtime);
    pop_release(runtime);
}

void trace_line(Runtime& runtime) {
    const std::uint16_t line_number = runtime.inline_word();
    // the number text is a sign, the digits and a blank: only the digits are shown
    const std::string number = *numbers::run_format_real(runtime, numbers::long_to_real(line_number), 6);
    const std::string text = "[" + number.substr(1, number.size() - 2) + "]";
    put_text(runtime, scratch_text(runtime, text), std::uint16_t(text.size()));
}

}  // namespace runtime::console

/*
 * Both functions record the digit count in the work area before formatting, so the words change
 * even when an infinity or NaN yields no text.
 */
#include "runtime/numbers/number_text_run.hpp"

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/numbers/number_text.hpp"

namespace runtime::numbers {

std::optional<NumberText> run_format_real_text(Runtime& runtime, Real x, int digits) {
    runtime.set_word(work_area::number_formatting, std::uint16_t(digits));
    // A request for 7 digits leaves 7 and 8.
    runtime.set_word(std::uint16_t(work_area::number_formatting + 2), std::uint16_t(digits + 1));
    return format_real_text(x, digits);
}

std::optional<std::string> run_format_real(Runtime& runtime, Real x, int digits) {
    return as_string(run_format_real_text(runtime, x, digits));
}

}  // namespace runtime::numbers

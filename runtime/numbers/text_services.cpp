// Services 88h str_number and 89h str_number_digits: FAC as number text with
// 7 or AX significant digits, built in scratch and pushed on the string
// stack without its trailing blank.
#include "runtime/dispatch/runtime.hpp"
#include "runtime/numbers/number_text_run.hpp"
#include "runtime/numbers/other_number_services.hpp"
#include "runtime/numbers/real_stack.hpp"
#include "runtime/numbers/scratch_text.hpp"

namespace runtime::numbers {

namespace {

constexpr std::uint16_t illegal_function_call = 5;
constexpr std::uint16_t value_does_not_fit = 6;
constexpr std::uint16_t most_digits = 16;

void push_number_text(Runtime& runtime, std::uint16_t digits) {
    const Real x = fac(runtime);
    real_pop(runtime);
    const std::optional<std::string> text = run_format_real(runtime, x, digits);
    if (!text) runtime.raise(value_does_not_fit);
    write_scratch(runtime, *text);
    push_text(runtime, std::string_view(*text).substr(0, text->size() - 1));
}

}  // namespace

void str_number(Runtime& runtime) { push_number_text(runtime, 7); }

void str_number_digits(Runtime& runtime) {
    const std::uint16_t digits = runtime.regs().ax;
    if (digits == 0 || digits > most_digits) runtime.raise(illegal_function_call);
    push_number_text(runtime, digits);
}

}  // namespace runtime::numbers

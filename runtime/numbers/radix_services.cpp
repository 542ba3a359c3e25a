// Services 7Bh hex_string, 86h oct_string and 77h bin_string: FAC rounded to
// a long and popped, then its 16 low bits as digits.  Scratch receives the
// full count of digits and a 0 byte; the string pushed starts at the first
// digit that is not a leading zero.
#include "runtime/dispatch/runtime.hpp"
#include "runtime/numbers/numeric_services.hpp"
#include "runtime/numbers/other_number_services.hpp"
#include "runtime/numbers/real_stack.hpp"
#include "runtime/numbers/scratch_text.hpp"

namespace runtime::numbers {

namespace {

std::size_t digit_count(Radix radix) {
    switch (radix) {
        case Radix::hexadecimal: return 4;
        case Radix::octal: return 6;
        case Radix::binary: return 16;
    }
    return 0;
}

void push_radix_string(Runtime& runtime, Radix radix) {
    const Real x = fac(runtime);
    real_pop(runtime);
    const TextResult digits = radix_string(x, radix);
    if (digits.error != 0) runtime.raise(digits.error);
    std::string all_digits(digit_count(radix) - digits.text.size(), '0');
    all_digits += digits.text;
    all_digits += '\0';
    write_scratch(runtime, all_digits);
    push_text(runtime, digits.text);
}

}  // namespace

void hex_string(Runtime& runtime) { push_radix_string(runtime, Radix::hexadecimal); }
void oct_string(Runtime& runtime) { push_radix_string(runtime, Radix::octal); }
void bin_string(Runtime& runtime) { push_radix_string(runtime, Radix::binary); }

}  // namespace runtime::numbers

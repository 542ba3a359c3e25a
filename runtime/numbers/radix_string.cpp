/*
 * Formats a real as unsigned 16-bit hexadecimal, octal or binary text: it rounds to a long, keeps
 * the low 16 bits, cuts them into digits and drops leading zeros.
 */
#include "runtime/numbers/numeric_services.hpp"
#include "runtime/numbers/real_convert.hpp"

namespace runtime::numbers {

TextResult radix_string(Real x, Radix radix) {
    const LongConversion rounded = real_to_long(x);
    if (rounded.overflow || rounded.value < -32768 || rounded.value > 65535) return {{}, 6};
    // Negative values wrap to two's complement, so -1 becomes FFFFh and shares its text with
    // 65535.
    const std::uint16_t n = std::uint16_t(rounded.value);

    // A fixed count of digits, most significant first: octal's first digit
    // is the top bit alone.
    const unsigned bits_per_digit = radix == Radix::hexadecimal ? 4 : radix == Radix::octal ? 3 : 1;
    const unsigned count = radix == Radix::hexadecimal ? 4 : radix == Radix::octal ? 6 : 16;
    std::string digits;
    for (unsigned k = count; k-- > 0;) {
        const unsigned digit = (n >> (k * bits_per_digit)) & ((1u << bits_per_digit) - 1);
        digits += "0123456789ABCDEF"[digit];
    }
    // Zero has no other digit to find and still yields one 0.
    const std::size_t first = digits.find_first_not_of('0');
    return {first == std::string::npos ? "0" : digits.substr(first), 0};
}

}  // namespace runtime::numbers

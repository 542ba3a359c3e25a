#include "runtime/numbers/decimal.hpp"
#include "runtime/numbers/number_text.hpp"

namespace runtime::numbers {

namespace {

// Three digits, leading zeros kept: the exponent of the exponent form.
void append_exponent_digits(std::string& text, int exponent) {
    text += char('0' + exponent / 100);
    text += char('0' + exponent / 10 % 10);
    text += char('0' + exponent % 10);
}

}  // namespace

std::optional<std::string> format_real(Real x, int d) {
    const std::optional<DigitString> digits = real_to_digits(x, d);
    if (!digits) return std::nullopt;

    int n = digits->count;
    while (n > 0 && digits->digits[n - 1] == '0') --n;
    std::string text(1, digits->negative ? '-' : ' ');
    if (n == 0) return text + "0 ";

    const auto append_digits = [&](int from, int to) { text.append(&digits->digits[from], &digits->digits[to]); };
    const int p = digits->position;
    const int z = p - n;
    const bool exponent_form = (z > 0 && n + z > d) || (z < 0 && -z > d);
    if (exponent_form) {
        text += digits->digits[0];
        if (n > 1) {
            text += '.';
            append_digits(1, n);
        }
        // p - 1 lies within -308..308, so three digits always hold it.
        text += p - 1 >= 0 ? "E+" : "E-";
        append_exponent_digits(text, p - 1 >= 0 ? p - 1 : 1 - p);
    } else if (z >= 0) {
        append_digits(0, n);
        text.append(std::size_t(z), '0');
    } else if (n > -z) {
        append_digits(0, n + z);
        text += '.';
        append_digits(n + z, n);
    } else {
        text += '.';
        text.append(std::size_t(-z - n), '0');
        append_digits(0, n);
    }
    return text + ' ';
}

TextResult str_number(Real x, int d) {
    if (d < 1 || d > 16) return {{}, 5};
    std::optional<std::string> text = format_real(x, d);
    if (!text) return {{}, 6};
    text->pop_back();
    return {std::move(*text), 0};
}

}  // namespace runtime::numbers

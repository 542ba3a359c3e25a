#include <algorithm>
#include <array>

#include "runtime/numbers/decimal.hpp"
#include "runtime/numbers/number_text.hpp"

namespace runtime::numbers {

namespace {

// Builds a number text in place, in the buffer it is answered in (so that
// the text is not copied while its characters are still being written).
class TextBuilder {
public:
    explicit TextBuilder(NumberText& text) : text_(text) {}
    void put(char c) { text_.chars[text_.length++] = c; }
    void put(const char* from, const char* to) {
        text_.length = std::size_t(std::copy(from, to, text_.chars.data() + text_.length) - text_.chars.data());
    }
    void put_zeros(int count) {
        std::fill_n(text_.chars.data() + text_.length, count, '0');
        text_.length += std::size_t(count);
    }
    // The `count` digits of `value`, most significant first.
    void put_digits_of(std::uint64_t value, int count) {
        put_decimal_digits(value, count, text_.chars.data() + text_.length);
        text_.length += std::size_t(count);
    }
    // Three digits, leading zeros kept: the exponent of the exponent form.
    void put_exponent_digits(int exponent) {
        put(char('0' + exponent / 100));
        put(char('0' + exponent / 10 % 10));
        put(char('0' + exponent % 10));
    }

private:
    NumberText& text_;
};

// The text of d digits as real_to_digits gives them, into `out`.
void text_of_digits(const DigitString& digits, int d, NumberText& out) {
    int n = digits.count;
    while (n > 0 && digits.digits[n - 1] == '0') --n;
    TextBuilder text(out);
    text.put(digits.negative ? '-' : ' ');
    if (n == 0) {
        text.put('0');
        text.put(' ');
        return;
    }

    const auto put_digits = [&](int from, int to) { text.put(&digits.digits[from], &digits.digits[to]); };
    const int p = digits.position;
    const int z = p - n;
    const bool exponent_form = (z > 0 && n + z > d) || (z < 0 && -z > d);
    if (exponent_form) {
        text.put(digits.digits[0]);
        if (n > 1) {
            text.put('.');
            put_digits(1, n);
        }
        // p - 1 lies within -308..308, so three digits always hold it.
        text.put('E');
        text.put(p - 1 >= 0 ? '+' : '-');
        text.put_exponent_digits(p - 1 >= 0 ? p - 1 : 1 - p);
    } else if (z >= 0) {
        put_digits(0, n);
        text.put_zeros(z);
    } else if (n > -z) {
        put_digits(0, n + z);
        text.put('.');
        put_digits(n + z, n);
    } else {
        text.put('.');
        text.put_zeros(-z - n);
        put_digits(0, n);
    }
    text.put(' ');
}

// A shortcut integer's text: its sign, its own digits and the blank, which is
// what its digit string gives (its zeros are trimmed, and put back as the
// zeros before the units, in fixed form since it has at most d digits).
void integer_text(Real x, ShortcutInteger integer, NumberText& out) {
    TextBuilder text(out);
    text.put(x.negative() ? '-' : ' ');
    text.put_digits_of(integer.magnitude, integer.digits);
    text.put(' ');
}

// The text of x's d digits from real_to_digits_scaled; nothing for none.
std::optional<NumberText> scaled_text(Real x, int d) {
    std::optional<NumberText> text;
    if (const std::optional<DigitString> digits = real_to_digits_scaled(x, d)) text_of_digits(*digits, d, text.emplace());
    return text;
}

}  // namespace

std::optional<NumberText> format_real_text(Real x, int d) {
    const auto integer = shortcut_integer(x, d);
    if (!integer) return scaled_text(x, d);
    std::optional<NumberText> text(std::in_place);
    integer_text(x, *integer, *text);
    return text;
}

std::optional<NumberText> format_real_text_scaled(Real x, int d) { return scaled_text(x, d); }

std::optional<std::string> format_real(Real x, int d) { return as_string(format_real_text(x, d)); }

TextResult str_number(Real x, int d) {
    if (d < 1 || d > 16) return {{}, 5};
    std::optional<std::string> text = format_real(x, d);
    if (!text) return {{}, 6};
    text->pop_back();
    return {std::move(*text), 0};
}

}  // namespace runtime::numbers

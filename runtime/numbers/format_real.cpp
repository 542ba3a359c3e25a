#include <algorithm>
#include <array>

#include "runtime/numbers/decimal.hpp"
#include "runtime/numbers/number_text.hpp"

namespace runtime::numbers {

namespace {

// The longest number text: sign, 17 digits, point, five exponent characters
// and the blank.
constexpr std::size_t longest_text = 25;

// Builds a number text in place, so that the string is made once, at its
// final length.
class TextBuilder {
public:
    void put(char c) { text_[length_++] = c; }
    void put(const char* from, const char* to) {
        length_ = std::size_t(std::copy(from, to, text_.data() + length_) - text_.data());
    }
    void put_zeros(int count) {
        std::fill_n(text_.data() + length_, count, '0');
        length_ += std::size_t(count);
    }
    // Three digits, leading zeros kept: the exponent of the exponent form.
    void put_exponent_digits(int exponent) {
        put(char('0' + exponent / 100));
        put(char('0' + exponent / 10 % 10));
        put(char('0' + exponent % 10));
    }
    std::string text() const { return std::string(text_.data(), length_); }

private:
    std::array<char, longest_text> text_{};
    std::size_t length_ = 0;
};

}  // namespace

std::optional<std::string> format_real(Real x, int d) {
    const std::optional<DigitString> digits = real_to_digits(x, d);
    if (!digits) return std::nullopt;

    int n = digits->count;
    while (n > 0 && digits->digits[n - 1] == '0') --n;
    TextBuilder text;
    text.put(digits->negative ? '-' : ' ');
    if (n == 0) {
        text.put('0');
        text.put(' ');
        return text.text();
    }

    const auto put_digits = [&](int from, int to) { text.put(&digits->digits[from], &digits->digits[to]); };
    const int p = digits->position;
    const int z = p - n;
    const bool exponent_form = (z > 0 && n + z > d) || (z < 0 && -z > d);
    if (exponent_form) {
        text.put(digits->digits[0]);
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
    return text.text();
}

TextResult str_number(Real x, int d) {
    if (d < 1 || d > 16) return {{}, 5};
    std::optional<std::string> text = format_real(x, d);
    if (!text) return {{}, 6};
    text->pop_back();
    return {std::move(*text), 0};
}

}  // namespace runtime::numbers

#include "runtime/numbers/decimal.hpp"
#include "runtime/numbers/number_text.hpp"
#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_convert.hpp"

namespace runtime::numbers {

namespace {

constexpr Real ten{0x4024000000000000};

bool is_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// Whether the reader may keep the leading digits as a machine integer.
enum class IntegerShortcut { taken, not_taken };

// One more digit keeps an integer below this bound below 2^53.
constexpr std::uint64_t exact_integer_bound = ((std::uint64_t{1} << 53) - 9) / 10;

// Reads the text left to right; every arithmetic step records its status.
class Reader {
public:
    Reader(std::span<const std::uint8_t> text, IntegerShortcut shortcut) : text_(text), shortcut_(shortcut) {}

    ParsedReal read() {
        bool negative = false;
        if (at('+') || at('-')) {
            negative = at('-');
            ++pos_;
            if (pos_ == text_.size()) return no_number();
        }

        int digit_count = 0;
        int fraction_digits = 0;
        bool fraction = false;
        // While the digits so far form an integer below 2^53, 10 * v and
        // g + 10 * v are exact in the library's arithmetic too (10 has one
        // significant word, so no partial product is left out, and nothing
        // needs rounding), and both steps report a normal result: the
        // integer is kept in a machine word and made a real once.
        std::uint64_t exact_integer = 0;
        bool exact = shortcut_ == IntegerShortcut::taken;
        while (pos_ < text_.size()) {
            const std::uint8_t c = text_[pos_];
            if (is_digit(c)) {
                const unsigned digit = c - '0';
                if (exact && exact_integer < exact_integer_bound) {
                    exact_integer = exact_integer * 10 + digit;
                    status_ = Status::normal;
                } else {
                    if (exact) {
                        value_ = magnitude_to_real(exact_integer);
                        exact = false;
                    }
                    const Real shifted = step(real_mul(ten, value_));
                    value_ = step(real_add(int_to_real(std::int16_t(digit)), shifted));
                }
                ++digit_count;
                if (fraction) ++fraction_digits;
            } else if (c == '.' && !fraction) {
                fraction = true;
            } else {
                break;
            }
            ++pos_;
        }
        if (digit_count == 0) return no_number();
        if (exact) value_ = magnitude_to_real(exact_integer);

        int exponent = 0;
        if (at('E') || at('e') || at('D') || at('d')) {
            ++pos_;
            bool exponent_negative = false;
            if (at('+') || at('-')) {
                exponent_negative = at('-');
                ++pos_;
            }
            int exponent_digits = 0;
            while (exponent_digits < 3 && pos_ < text_.size() && is_digit(text_[pos_])) {
                exponent = exponent * 10 + (text_[pos_] - '0');
                ++exponent_digits;
                ++pos_;
            }
            if (exponent_digits == 0) return no_number();
            if (exponent_negative) exponent = -exponent;
        }

        scale(exponent - fraction_digits);
        if (negative) value_ = real_neg(value_);
        return {value_, status_, pos_, false};
    }

private:
    bool at(char c) const { return pos_ < text_.size() && text_[pos_] == std::uint8_t(c); }

    Real step(RealResult result) {
        status_ = result.status;
        return result.value;
    }

    // The value times 10^n; beyond the range of the tables the power is
    // replaced by 10^312, which overflows to an infinity.
    void scale(int n) {
        if (n >= 0) {
            if (n > 308) n = 312;
            value_ = step(real_mul(step(pow10(n)), value_));
            return;
        }
        int m = -n;
        if (m >= 308) {
            value_ = step(real_div(step(pow10(32)), value_));
            m -= 32;
        }
        if (m >= 308) m = 312;
        value_ = step(real_div(step(pow10(m)), value_));
    }

    ParsedReal no_number() const { return {real_constants::zero, status_, pos_, true}; }

    std::span<const std::uint8_t> text_{};
    IntegerShortcut shortcut_;
    std::size_t pos_ = 0;
    Real value_ = real_constants::zero;
    std::optional<Status> status_;
};

}  // namespace

ParsedReal parse_real(std::span<const std::uint8_t> text) { return Reader(text, IntegerShortcut::taken).read(); }

ParsedReal parse_real_stepwise(std::span<const std::uint8_t> text) {
    return Reader(text, IntegerShortcut::not_taken).read();
}

ParsedReal val_number(std::span<const std::uint8_t> text) {
    const std::size_t blanks = skip_blanks(text);
    ParsedReal parsed = parse_real(text.subspan(blanks));
    parsed.consumed += blanks;
    return parsed;
}

}  // namespace runtime::numbers

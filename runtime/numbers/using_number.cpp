#include <algorithm>
#include <cstdlib>

#include "runtime/numbers/decimal.hpp"
#include "runtime/numbers/print_using.hpp"
#include "runtime/numbers/using_field.hpp"

namespace runtime::numbers {

namespace {

using using_scan::Format;
using using_scan::pair_at;

// Where the search for the field stopped.
enum class FieldStart { numeric, empty };

// Where the literals before a field end: at a numeric field or, with an
// empty field, at a string field's character.
std::optional<FieldStart> field_start(Format format, std::size_t i) {
    const std::uint8_t c = format[i];
    if (c == '!' || c == '&' || c == '\\') return FieldStart::empty;
    if (c == '#' || c == '.' || c == '+' || c == ',' || c == '^') return FieldStart::numeric;
    if (pair_at(format, i, '*', '*') || pair_at(format, i, '$', '$')) return FieldStart::numeric;
    return std::nullopt;
}

int decimal_length(int n) {
    int length = 1;
    for (n = std::abs(n); n >= 10; n /= 10) ++length;
    return length;
}

std::string decimal_text(int n, int length) {
    std::string text(std::size_t(length), '0');
    n = std::abs(n);
    for (int i = length - 1; i >= 0 && n > 0; --i, n /= 10) text[std::size_t(i)] = char('0' + n % 10);
    return text;
}

// Exponent digits the carets allow: 1 for 3, 2 for 4, 3 for 5; six carets
// write three digits as five do, the sixth position joining the fill.
int exponent_digits_allowed(int carets) { return std::min(carets - 2, 3); }

// "%" and the field's width kept for a value that has no digits.
std::string special_value_field(const NumericField& f, Real value) {
    const std::string name = value.is_nan_any_fraction() ? "NAN" : value.negative() ? "-INF" : "INF";
    const std::size_t fill = std::max(std::size_t(f.width), name.size()) - name.size();
    return '%' + std::string(fill, f.asterisk_fill ? '*' : ' ') + name;
}

// The text of one field for one value, the overflow marker included.
std::string format_field(NumericField f, Real value) {
    if (value.is_inf_or_nan()) return special_value_field(f, value);
    const DigitString digits = *real_to_digits(value, max_decimal_digits);
    const bool negative = digits.negative;
    const bool trailing_sign = f.trailing_plus || f.trailing_minus;
    int& width = f.width;
    int& int_digits = f.integer_digits;
    bool overflow = false;
    const auto grow = [&](int by) {
        width += by;
        overflow = true;
    };

    bool exponent_form = f.carets > 0;
    if ((negative || exponent_form) && !f.leading_plus && !trailing_sign) {
        if (int_digits == 1 && f.fraction_digits == 0) {
            // The one digit position stays a digit; the position the field
            // grows by is a second one.
            grow(1);
            int_digits = 2;
        } else if (--int_digits < 0) {
            int_digits = 0;
            grow(1);
        }
    }

    const int p = digits.position;
    int shown_integer = 0;  // integer digits shown in the fixed form
    int leading_zeros = 0;  // zeros that come before the digit string
    if (!exponent_form) {
        if (p + f.fraction_digits > max_decimal_digits) {
            const int exponent = p - int_digits;
            const int characters = std::abs(exponent) > 999 ? 6 : std::abs(exponent) > 99 ? 5 : 4;
            f.carets = characters;
            grow(characters);
            exponent_form = true;
        } else if (p <= 0) {
            // However small the value, its digits stand at their true place:
            // a long fraction field shows them (or rounds on them) rightly.
            leading_zeros = -p;
        } else {
            shown_integer = p;
            if (p > int_digits) {
                grow(p - int_digits);
                int_digits = p;
            }
        }
    }

    // The kept digits, rounded by the first dropped one.
    const int kept_count = exponent_form ? int_digits + f.fraction_digits : shown_integer + f.fraction_digits;
    const auto digit_at = [&](int i) {
        const int d = i - leading_zeros;
        return d >= 0 && d < digits.count ? digits.digits[std::size_t(d)] : '0';
    };
    std::string kept;
    for (int i = 0; i < kept_count; ++i) kept += digit_at(i);
    int exponent = p - int_digits;
    if (digit_at(kept_count) >= '5') {
        int i = kept_count - 1;
        while (i >= 0 && kept[std::size_t(i)] == '9') kept[std::size_t(i--)] = '0';
        if (i >= 0) {
            ++kept[std::size_t(i)];
        } else if (exponent_form) {
            kept.insert(kept.begin(), '1');
            kept.pop_back();
            exponent += 1;
        } else {
            kept.insert(kept.begin(), '1');
            shown_integer += 1;
            if (shown_integer > int_digits) {
                grow(shown_integer - int_digits);
                int_digits = shown_integer;
            }
        }
    }

    // The field's text, assembled left to right.
    std::string exponent_part;
    if (exponent_form) {
        const int allowed = exponent_digits_allowed(f.carets);
        const int needed = decimal_length(exponent);
        if (needed > allowed) grow(needed - allowed);
        exponent_part = std::string("E") + (exponent < 0 ? '-' : '+') + decimal_text(exponent, std::max(allowed, needed));
    }
    const int integer_count = exponent_form ? int_digits : shown_integer;
    std::string integer_part = kept.substr(0, std::size_t(integer_count));
    if (integer_part.empty() && int_digits > 0) integer_part = "0";
    if (f.comma) {
        for (std::size_t k = integer_part.size(); k > 3; k -= 3) integer_part.insert(k - 3, 1, ',');
        if (int(integer_part.size()) > int_digits) grow(int(integer_part.size()) - int_digits);
    }

    std::string text;
    if (!trailing_sign && negative) text += '-';
    if (!trailing_sign && !negative && f.leading_plus) text += '+';
    if (f.dollar) text += '$';
    text += integer_part;
    if (f.point) text += '.';
    text += kept.substr(std::size_t(integer_count));
    text += exponent_part;
    if (f.trailing_plus) text += negative ? '-' : '+';
    if (f.trailing_minus) text += negative ? '-' : ' ';

    if (int(text.size()) < width) text.insert(0, std::size_t(width) - text.size(), f.asterisk_fill ? '*' : ' ');
    if (int(text.size()) > width) overflow = true;
    return overflow ? '%' + text : text;
}

}  // namespace

UsingPiece using_format_number(Format format, std::size_t position, Real value) {
    const UsingPiece error{{}, position, 5};
    std::string out;
    std::size_t i = position;
    std::optional<FieldStart> start;
    while (true) {
        if (i >= format.size() || out.size() > line_buffer_size) return error;
        start = field_start(format, i);
        if (start) break;
        const std::optional<std::size_t> next = using_scan::copy_literal(format, i, out);
        if (!next) return error;
        i = *next;
    }

    NumericField field;
    if (*start == FieldStart::numeric) {
        const std::optional<FieldRead> read = read_numeric_field(format, i);
        if (!read) return error;
        field = read->field;
        i = read->end;
    }
    // A field wider than the line cannot come out; stop before building it.
    if (std::size_t(field.width) > line_buffer_size) return error;
    out += format_field(field, value);
    const std::optional<std::size_t> next = using_scan::copy_trailing_literals(format, i, out);
    if (!next || out.size() > line_buffer_size) return error;
    return {std::move(out), *next, 0};
}

}  // namespace runtime::numbers

/*
 * Reads one numeric field in a single left-to-right pass: sign, asterisk or dollar prefix, digit
 * marks with point and commas, carets, trailing sign. Each character taken adds one to width, so
 * width equals end minus start. Digit positions are counted apart from it, since some characters
 * take a column without giving a digit.
 */
#include "runtime/numbers/using_field.hpp"

namespace runtime::numbers {

using using_scan::pair_at;

std::optional<FieldRead> read_numeric_field(using_scan::Format format, std::size_t start) {
    NumericField f;
    std::size_t i = start;
    const auto at = [&](char c) { return i < format.size() && format[i] == std::uint8_t(c); };

    if (at('+')) {
        f.leading_plus = true;
        f.width += 1;
        ++i;
    }
    if (pair_at(format, i, '*', '*')) {
        f.asterisk_fill = true;
        f.integer_digits += 2;
        f.width += 2;
        i += 2;
        if (at('$')) {
            f.dollar = true;
            f.width += 1;
            ++i;
        }
    } else if (pair_at(format, i, '$', '$')) {
        f.dollar = true;
        // Two columns but one digit position: "$$##" gives width 4 and integer_digits 3.
        f.integer_digits += 1;
        f.width += 2;
        i += 2;
    }

    bool seen_digit_mark = false;   // a "#" has been read
    bool comma_before_point = false;  // the field holds ",."
    while (i < format.size()) {
        if (at('#')) {
            (f.point ? f.fraction_digits : f.integer_digits) += 1;
            seen_digit_mark = true;
        } else if (at('.') && !f.point) {
            f.point = true;
            // Only after ",." do later commas count as fraction digits: "#,.##," gives
            // fraction_digits 3, while in "#.#," the last comma ends the field.
            comma_before_point = i > start && format[i - 1] == ',';
        } else if (at(',') && !f.point) {
            f.integer_digits += 1;
            f.comma = true;
        } else if (at(',') && comma_before_point) {
            f.fraction_digits += 1;
        } else {
            break;
        }
        f.width += 1;
        ++i;
    }

    if (at('^')) {
        if (!seen_digit_mark) return std::nullopt;
        int carets = 0;
        while (at('^')) {
            ++carets;
            ++i;
        }
        if (carets < 3 || carets > 6) return std::nullopt;
        f.carets = carets;
        f.width += carets;
        // The exponent form is not grouped, but the digit positions its commas added stay.
        f.comma = false;
    }
    if (at('+') || at('-')) {
        (at('+') ? f.trailing_plus : f.trailing_minus) = true;
        f.width += 1;
        ++i;
    }
    return FieldRead{f, i};
}

}  // namespace runtime::numbers

/*
 * Formats one string value: the literals up to the string field, the field itself, then the
 * literals behind it, gathered in one string. Every failure returns the same piece with no text,
 * the starting position and error 5, so a partly built string is not handed out.
 */
#include <algorithm>

#include "runtime/numbers/print_using.hpp"
#include "runtime/numbers/using_scan.hpp"

namespace runtime::numbers {

namespace {

using using_scan::Format;
using using_scan::pair_at;

// A numeric field met while looking for a string field.
bool numeric_field_begins(Format format, std::size_t i) {
    // A "+" is not listed: in "+#" it is copied as a literal, and the "#" then gives the error.
    return format[i] == '#' || pair_at(format, i, '.', '#') || pair_at(format, i, '*', '*') ||
           pair_at(format, i, '$', '$') || pair_at(format, i, ',', '.') || pair_at(format, i, ',', ',');
}

// With the two backslashes the widest field is 255 columns.
constexpr std::size_t max_blanks_between_backslashes = 253;

}  // namespace

UsingPiece using_format_string(Format format, std::size_t position, std::span<const std::uint8_t> value) {
    const UsingPiece error{{}, position, 5};
    std::string out;
    std::size_t i = position;
    while (true) {
        if (i >= format.size() || out.size() > line_buffer_size) return error;
        const std::uint8_t c = format[i];
        if (c == '!' || c == '&' || c == '\\') break;
        if (numeric_field_begins(format, i)) return error;
        const std::optional<std::size_t> next = using_scan::copy_literal(format, i, out);
        if (!next) return error;
        i = *next;
    }

    const std::uint8_t kind = format[i++];
    if (kind == '&') {
        if (value.size() > line_buffer_size) return error;
        out.append(value.begin(), value.end());
    } else if (kind == '!') {
        // An empty string still takes its one column.
        out += value.empty() ? ' ' : char(value[0]);
    } else {
        std::size_t blanks = 0;
        // The bound lets the count reach 254, one too many, so the check below can tell an
        // overlong run from a full one.
        while (i < format.size() && format[i] == ' ' && blanks <= max_blanks_between_backslashes) {
            ++blanks;
            ++i;
        }
        if (i == format.size() || format[i] != '\\' || blanks > max_blanks_between_backslashes) return error;
        ++i;
        // The backslashes are columns too: two blanks give width 4, so "ABCDEF" shows "ABCD" and
        // "AB" is padded with two blanks.
        const std::size_t width = blanks + 2;
        const std::size_t shown = std::min(value.size(), width);
        out.append(value.begin(), value.begin() + std::ptrdiff_t(shown));
        out.append(width - shown, ' ');
    }
    const std::optional<std::size_t> next = using_scan::copy_trailing_literals(format, i, out);
    if (!next || out.size() > line_buffer_size) return error;
    return {std::move(out), *next, 0};
}

}  // namespace runtime::numbers

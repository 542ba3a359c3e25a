/*
 * Finds where fields start and copies the literals between them, returning the position to go on
 * from. The trailing copy tests for a field before each literal, so a field character escaped by
 * "_" is consumed with it and not tested.
 */
#include "runtime/numbers/using_scan.hpp"

#include "runtime/numbers/print_using.hpp"

namespace runtime::numbers::using_scan {

bool pair_at(Format format, std::size_t i, char a, char b) {
    return i + 1 < format.size() && format[i] == std::uint8_t(a) && format[i + 1] == std::uint8_t(b);
}

bool next_field_begins(Format format, std::size_t i) {
    const std::uint8_t c = format[i];
    if (c == '!' || c == '&' || c == '#') return true;
    // A "+", "." or "\" without one of these partners behind it is copied as a literal.
    return pair_at(format, i, '+', '#') || pair_at(format, i, '+', '.') || pair_at(format, i, '\\', '\\') ||
           pair_at(format, i, '\\', ' ') || pair_at(format, i, '.', '#') || pair_at(format, i, '*', '*') ||
           pair_at(format, i, '$', '$') || pair_at(format, i, ',', '.') || pair_at(format, i, ',', ',');
}

std::optional<std::size_t> copy_literal(Format format, std::size_t i, std::string& out) {
    if (format[i] == '_') {
        if (i + 1 == format.size()) return std::nullopt;
        ++i;
    }
    out += char(format[i]);
    return i + 1;
}

std::optional<std::size_t> copy_trailing_literals(Format format, std::size_t i, std::string& out) {
    while (i < format.size() && !next_field_begins(format, i)) {
        const std::optional<std::size_t> next = copy_literal(format, i, out);
        if (!next || out.size() > line_buffer_size) return std::nullopt;
        i = *next;
    }
    // The wrap to 0 lets the next value start the format again.
    return i < format.size() ? i : 0;
}

}  // namespace runtime::numbers::using_scan

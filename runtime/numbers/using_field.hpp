#pragma once
// A numeric PRINT USING field as the engine reads it from the format.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "runtime/numbers/using_scan.hpp"

namespace runtime::numbers {

struct NumericField {
    int width = 0;            // W: characters of the field
    int integer_digits = 0;   // I: digit positions before the point
    int fraction_digits = 0;  // F: digit positions after it
    int carets = 0;           // E: 0, or 3..6 for the exponent form
    bool leading_plus = false;
    bool trailing_plus = false;
    bool trailing_minus = false;
    bool asterisk_fill = false;
    bool dollar = false;
    bool comma = false;
    bool point = false;
};

struct FieldRead {
    NumericField field;
    std::size_t end = 0;  // the first character that does not belong to the field
};

// Reads the field that begins at start; nothing (error 5) for a "^" before
// any "#" or a run of fewer than 3 or more than 6 carets.
std::optional<FieldRead> read_numeric_field(using_scan::Format format, std::size_t start);

}  // namespace runtime::numbers

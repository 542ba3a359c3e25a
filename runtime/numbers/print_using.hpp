#pragma once
// The two PRINT USING engines.  Each call formats one value with the next
// field of the format and returns one piece of text: the literals from the
// current position up to the field, the field, and the literals behind it up
// to the start of the next field.  The format is used cyclically: the piece
// that reaches the end of the format sends the position back to its start.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "runtime/numbers/real.hpp"

namespace runtime::numbers {

// The engines write into line_buffer (work area 00ECh), 256 bytes.
constexpr std::size_t line_buffer_size = 256;

struct UsingPiece {
    std::string text;               // code page 437 bytes, at most line_buffer_size
    std::size_t next_position = 0;  // offset in the format where the next call starts
    std::uint8_t error = 0;         // 5, or 0; on error the text is empty
    friend bool operator==(const UsingPiece&, const UsingPiece&) = default;
};

// A number with the next numeric field.  Error 5 when the format holds no
// numeric field before its end, for a "_" at its end, a misplaced "^" or a
// wrong count of carets, and for a piece longer than line_buffer.
UsingPiece using_format_number(std::span<const std::uint8_t> format, std::size_t position, Real value);

// A string with the next string field ("&", "!" or a backslash field).
// Error 5 when a numeric field or the end of the format comes first, for a
// bad backslash field, a "_" at the end and a piece longer than line_buffer.
UsingPiece using_format_string(std::span<const std::uint8_t> format, std::size_t position,
                               std::span<const std::uint8_t> value);

}  // namespace runtime::numbers

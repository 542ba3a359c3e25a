#pragma once
// Walking a PRINT USING format: where fields begin and how the literals
// between them are copied.  Shared by the number and the string engine.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace runtime::numbers::using_scan {

using Format = std::span<const std::uint8_t>;

// The two characters at i are a and b.
bool pair_at(Format format, std::size_t i, char a, char b);

// A field taken to begin at i while literals behind a field are copied:
// "!", "&", "#" and the pairs "+#", "+.", "\\", "\ ", ".#", "**", "$$", ",.", ",,".
bool next_field_begins(Format format, std::size_t i);

// Behind a field: copy literals into out up to the start of the next
// field, or to the end of the format, which sends the position back to 0.
// Nothing for a "_" at the end of the format or for a piece that outgrows
// line_buffer.
std::optional<std::size_t> copy_trailing_literals(Format format, std::size_t i, std::string& out);

// Copies the literal at i ("_" and the character it escapes, or one
// character) and returns the position behind it; nothing for a "_" at the end.
std::optional<std::size_t> copy_literal(Format format, std::size_t i, std::string& out);

}  // namespace runtime::numbers::using_scan

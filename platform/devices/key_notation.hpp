#pragma once
// The key notation of --keys: each character stands for the key that types
// it (UTF-8 is read as code page 437), a name in braces for a special key
// ({Enter} {Esc} {Tab} {BS} {Del} {F1}..{F10} {Left} {Right} {Up} {Down}
// {Home} {End} {PgUp} {PgDn} {Ins}, in any letter case), {{ for a brace, and
// {dump} for a screen dump at that point.
//
// Printable ASCII gets the scan code of its key on a PC keyboard, control
// characters that of their Ctrl combination (a newline is Enter); characters
// above 7Fh have no key of their own and come with scan code 0, as from
// entering the code with Alt and the number pad.
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/devices/keyboard_queue.hpp"

namespace platform {

class KeyNotationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws KeyNotationError, naming the offending part, for an unknown or
// unterminated name, malformed UTF-8, or a character code page 437 lacks.
std::vector<KeyItem> parse_key_notation(std::string_view text);

// The key that types code-page-437 character `code` (a newline is Enter).
std::uint16_t bios_key_for_character(std::uint8_t code);

}  // namespace platform

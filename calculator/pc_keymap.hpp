#pragma once
// The PC keymap of the front ends: which palmtop key the calculator reads as
// a given character, computed from its own translation tables, so that a
// person at a PC keyboard types "0" and gets 0, "y" and gets undrop.
#include <cstdint>
#include <optional>

namespace calculator {

// What the calculator makes of the palmtop key `code` on the keyboard with
// `layout_code` (0 English, anything else German): the English table first,
// then the keypad table.
std::uint8_t translated_key(std::uint8_t code, std::uint8_t layout_code);

// The palmtop key the calculator reads as `wanted`: the key itself when it
// already reads so, otherwise the first code that does; nothing when no key
// does (the front end then sends the key unchanged).
std::optional<std::uint8_t> palmtop_key_for(std::uint8_t wanted, std::uint8_t layout_code);

}  // namespace calculator

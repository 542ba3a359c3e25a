#pragma once
// The PC keymap of the front ends: which palmtop key the calculator reads as
// a given character, computed from its own translation tables, so that a
// person at a PC keyboard types "0" and gets 0, "y" and gets undrop.
#include <cstdint>
#include <optional>

#include "calculator/edition.hpp"

namespace calculator {

// What the calculator makes of the palmtop key `code` on the keyboard with
// `layout_code` (0 English, anything else German): the English table first,
// then the keypad table.
std::uint8_t translated_key(std::uint8_t code, std::uint8_t layout_code);

// The palmtop key the calculator reads as `wanted`: the key itself when it
// already reads so, otherwise the first code that does; nothing when no key
// does (the front end then sends the key unchanged).
std::optional<std::uint8_t> palmtop_key_for(std::uint8_t wanted, std::uint8_t layout_code);

// How the front end passes a typed character on while the calculator reads
// command keys.
enum class Keymap {
    pc,       // a key types the command it shows; ] [ ' stand in for ß ü ä
    palmtop,  // keys go unchanged, as on the palmtop's own keyboard
};

// The character a front end sends for `typed` (code page 437).
std::uint8_t key_sent(std::uint8_t typed, Keymap keymap, const Edition& edition, std::uint8_t layout_code);

// The command character the calculator reads when the user types `typed`.
std::uint8_t command_read(std::uint8_t typed, Keymap keymap, const Edition& edition, std::uint8_t layout_code);

}  // namespace calculator

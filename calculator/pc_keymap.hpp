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

// The PC keymap on BIOS keys, as the front ends apply it to the keys typed
// at a PC: the palmtop key to send instead of `bios_key`; nothing when the
// key goes as it is (a special key, or one the calculator reads so already).
std::optional<std::uint16_t> pc_keymap(std::uint16_t bios_key, std::uint8_t layout_code);

}  // namespace calculator

#include "calculator/pc_keymap.hpp"

#include <array>
#include <utility>

#include "calculator/key_tables.hpp"

namespace calculator {

namespace {
// The first occurrence decides, as INSTR finds it.
std::uint8_t translate(std::uint8_t code, const keys::Translation& table) {
    const auto at = table.from.find(char(code));
    return at == std::string_view::npos ? code : std::uint8_t(table.to[at]);
}

// A US keyboard has no ß, ü or ä: the keys where the English palmtop
// keyboard has them take their place on every keyboard and in every edition
// (none of them is a command of its own).
constexpr std::array<std::pair<char, std::uint8_t>, 3> us_stand_ins = {{{']', 0xE1}, {'[', 0x81}, {'\'', 0x84}}};
}  // namespace

std::uint8_t translated_key(std::uint8_t code, std::uint8_t layout_code) {
    if (layout_code == 0) code = translate(code, keys::english_map);
    return translate(code, keys::keypad_map);
}

std::optional<std::uint8_t> palmtop_key_for(std::uint8_t wanted, std::uint8_t layout_code) {
    if (translated_key(wanted, layout_code) == wanted) return wanted;
    for (unsigned code = 1; code < 256; ++code)
        if (translated_key(std::uint8_t(code), layout_code) == wanted) return std::uint8_t(code);
    return std::nullopt;
}

std::uint8_t key_sent(std::uint8_t typed, Keymap keymap, const Edition& edition, std::uint8_t layout_code) {
    if (keymap == Keymap::palmtop) return typed;
    for (const auto& [stand_in, character] : us_stand_ins)
        if (typed == std::uint8_t(stand_in)) return character;
    if (!edition.translates_keys) return typed;
    return palmtop_key_for(typed, layout_code).value_or(typed);
}

std::uint8_t command_read(std::uint8_t typed, Keymap keymap, const Edition& edition, std::uint8_t layout_code) {
    const std::uint8_t sent = key_sent(typed, keymap, edition, layout_code);
    return edition.translates_keys ? translated_key(sent, layout_code) : sent;
}

}  // namespace calculator

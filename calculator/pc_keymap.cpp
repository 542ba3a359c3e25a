#include "calculator/pc_keymap.hpp"

#include "calculator/key_tables.hpp"

namespace calculator {

namespace {
// The first occurrence decides, as INSTR finds it.
std::uint8_t translate(std::uint8_t code, const keys::Translation& table) {
    const auto at = table.from.find(char(code));
    return at == std::string_view::npos ? code : std::uint8_t(table.to[at]);
}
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

}  // namespace calculator

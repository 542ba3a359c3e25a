/*
 * Turns key notation into the items a KeyboardQueue holds: 16-bit BIOS keys and dump markers. The
 * parser walks the text once, left to right, with a byte index. A brace leads to the table of
 * named keys; other text is decoded from UTF-8, mapped to code page 437 and paired with a scan
 * code from the first table. The first error throws, so the caller gets the whole list or none of
 * it.
 */
#include "platform/devices/key_notation.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string>

#include "platform/code_page_437.hpp"
#include "platform/devices/bios_keys.hpp"
#include "platform/utf8.hpp"

namespace platform {
namespace {

// The key that types each code below 80h on a PC keyboard.
constexpr std::array<std::uint8_t, 0x80> scan_codes = {
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // 00h: Ctrl-@, Ctrl-A ..
    0x0E, 0x0F, 0x1C, 0x25, 0x26, 0x1C, 0x31, 0x18,  // 08h: backspace, tab, newline as Enter
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // 10h
    0x2D, 0x15, 0x2C, 0x01, 0x2B, 0x1B, 0x07, 0x0C,  // 18h: .. Ctrl-Z, Esc, Ctrl-\ ] 6 -
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  // 20h: blank ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // 28h: ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 30h: 0 .. 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 38h: 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // 40h: @ A ..
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // 48h
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // 50h
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // 58h: .. Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // 60h: ` a ..
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // 68h
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // 70h
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29, 0x0E,  // 78h: .. z { | } ~, Ctrl-backspace
};

struct NamedKey {
    std::string_view name;  // in lower case
    std::uint16_t bios_key;
};

// The size must match the number of entries: a spare element would have an empty name, and {}
// would then match it instead of being refused. The 0 beside "dump" is not used as a key, since
// named_item tests for that name.
constexpr std::array<NamedKey, 25> named_keys = {{
    {"enter", bios_key::enter}, {"esc", bios_key::escape}, {"tab", bios_key::tab},
    {"bs", bios_key::backspace}, {"del", bios_key::del}, {"ins", bios_key::insert},
    {"left", bios_key::left}, {"right", bios_key::right}, {"up", bios_key::up}, {"down", bios_key::down},
    {"home", bios_key::home}, {"end", bios_key::end}, {"pgup", bios_key::page_up}, {"pgdn", bios_key::page_down},
    {"f1", bios_key::function_key(1)}, {"f2", bios_key::function_key(2)}, {"f3", bios_key::function_key(3)},
    {"f4", bios_key::function_key(4)}, {"f5", bios_key::function_key(5)}, {"f6", bios_key::function_key(6)},
    {"f7", bios_key::function_key(7)}, {"f8", bios_key::function_key(8)}, {"f9", bios_key::function_key(9)},
    {"f10", bios_key::function_key(10)},
    {"dump", 0},
}};

// Compares in lower case but reports the name as typed. The lambda takes unsigned char because
// std::tolower is undefined for negative values, which bytes above 7Fh would be as signed char.
KeyItem named_item(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const auto found = std::find_if(named_keys.begin(), named_keys.end(),
                                    [&](const NamedKey& key) { return key.name == lower; });
    if (found == named_keys.end()) throw KeyNotationError("unknown key name {" + std::string(name) + "}");
    return found->name == "dump" ? KeyItem::dump() : KeyItem::key(found->bios_key);
}

std::string code_point_text(char32_t ch) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", unsigned(ch));
    return text;
}

}  // namespace

// 'a' (61h) finds scan code 1Eh, giving 1E61h. Newline is caught first, because the table would
// pair Enter's scan code with character 0Ah. The 80h test also keeps the index inside the table.
std::uint16_t bios_key_for_character(std::uint8_t code) {
    if (code == '\n') return bios_key::enter;
    return bios_key::make(code < 0x80 ? scan_codes[code] : 0, code);
}

std::vector<KeyItem> parse_key_notation(std::string_view text) {
    std::vector<KeyItem> items;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '{') {
            // Must come before the search for a closing brace, or "{{" would be read as the start
            // of a name.
            if (at + 1 < text.size() && text[at + 1] == '{') {
                items.push_back(KeyItem::key(bios_key_for_character('{')));
                at += 2;
                continue;
            }
            // For "{F1}x" at 0, close is 3, the name is the two characters from 1, and reading
            // resumes at 4.
            const std::size_t close = text.find('}', at + 1);
            if (close == std::string_view::npos) {
                throw KeyNotationError("unterminated key name " + std::string(text.substr(at)));
            }
            items.push_back(named_item(text.substr(at + 1, close - at - 1)));
            at = close + 1;
            continue;
        }
        // Advancing by the decoded length keeps the index on a character boundary: é takes two
        // bytes, becomes code 82h and yields the single key 0082h.
        const std::optional<DecodedChar> decoded = decode_utf8(text.substr(at));
        if (!decoded) throw KeyNotationError("malformed UTF-8 at byte " + std::to_string(at) + " of the keys");
        const std::optional<std::uint8_t> code = unicode_to_cp437(decoded->ch);
        if (!code) throw KeyNotationError("no key types " + code_point_text(decoded->ch) + " (not in code page 437)");
        items.push_back(KeyItem::key(bios_key_for_character(*code)));
        at += decoded->length_bytes;
    }
    return items;
}

}  // namespace platform

#pragma once
// The keys of the calculator: the two translation tables every key goes
// through, the digit keys, the direct and the layered command lists, and
// the minimum stack depth each command key needs (the program's DATA).
// All texts are code page 437.
#include <array>
#include <cstdint>
#include <string_view>

namespace calculator::keys {

using namespace std::string_view_literals;

// A key found at position k of `from` becomes character k of `to`.
struct Translation {
    std::string_view from;
    std::string_view to;
};

// Only on the English keyboard (layout code 0), before the keypad table:
// "@]yY[;'z0p." becomes the quotation mark and "ßzZü-äy+*,".
inline constexpr Translation english_map = {"@]yY[;'z0p.", "\"\xE1zZ\x81-\x84y+*,"};
// On every keyboard: the right-hand letters as a numeric pad, "," the point,
// "." plus, "ö" times, "p" divide and "=" Enter (B0h stands for no key).
inline constexpr Translation keypad_map = {"mjkluio\xB0\xB0\xB0,.\xB0\x94p=", "0123456   .+ */\r"};

inline constexpr std::string_view digit_keys = "0123456789.";

// y x c v b n N ß ü ä # $ ! "
inline constexpr std::string_view direct_keys = "yxcvbnN\xE1\x81\x84#$!\"";
// Edition 1.1: y x c v b n N ß ü ä % & ! "
inline constexpr std::string_view direct_keys_11 = "yxcvbnN\xE1\x81\x84%&!\"";
inline constexpr std::string_view layered_keys = "+-*/qQwWeErRtTzZaAsSdDfFgGhH";
inline constexpr int layered_key_count = 28;

// Special keys of the main loop.
inline constexpr char backspace = '\x08';
inline constexpr char tab = '\x09';
inline constexpr char enter = '\x0D';
inline constexpr char escape = '\x1B';
inline constexpr std::uint8_t scan_f1 = 59;
inline constexpr std::uint8_t scan_del = 83;

// The DATA of the program: the minimum depths of the 14 direct keys and a
// 15th that belongs to no key, then those of the 28 layered keys in layer 0
// and in layer 1.
inline constexpr std::array<std::string_view, 15> min_depth_direct_data = {
    "0", "2", "3", "2", "4", "0", "0", "0", "1", "2", "1", "1", "0", "0", "0",
};
inline constexpr std::array<std::string_view, 56> min_depth_layered_data = {
    // + - * / q Q w W e E r R t T z Z a A s S d D f F g G h H
    "2", "2", "2", "2", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1",
    "1", "1", "1", "5", "2", "1", "1", "1", "2", "3", "2", "2", "1", "2",
    // layer 1
    "2", "2", "2", "2", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",
    "1", "2", "0", "0", "2", "1", "0", "0", "0", "0", "1", "1", "1", "2",
};

// Edition 1.1 checks only the layered keys, layer 0 as above; in its
// unfinished layer 1 the arithmetic keys need two values and "s" four.
inline constexpr std::array<std::string_view, 56> min_depth_layered_data_11 = {
    // + - * / q Q w W e E r R t T z Z a A s S d D f F g G h H
    "2", "2", "2", "2", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1",
    "1", "1", "1", "5", "2", "1", "1", "1", "2", "3", "2", "2", "1", "2",
    // layer 1
    "2", "2", "2", "2", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",
    "0", "0", "0", "0", "4", "0", "0", "0", "0", "0", "0", "0", "0", "0",
};

static_assert(english_map.from.size() == english_map.to.size());
static_assert(keypad_map.from.size() == 16 && keypad_map.to.size() == 16);
static_assert(direct_keys_11.size() == 14);
static_assert(direct_keys.size() == 14 && layered_keys.size() == layered_key_count);

}  // namespace calculator::keys

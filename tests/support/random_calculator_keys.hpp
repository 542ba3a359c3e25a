#pragma once
// Random key sequences for the calculator, as BIOS keys (scan code high,
// character low): every character code, extended keys, Esc storms, the
// stack filled beyond its 99 levels and cleared again, numbers short and
// long, mode changes, and the commands of both layers.  Used by the random
// session test, its benchmark and its fuzz target.
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace test_support {

// `pick(n)` answers 0..n-1.
template <class Pick>
void append_random_calculator_keys(std::vector<std::uint16_t>& keys, Pick&& pick) {
    constexpr std::uint16_t enter = 0x1C0D, escape = 0x011B;
    constexpr std::string_view commands = "yxcvbnN\xE1\x81\x84#$!\"+-*/qQwWeErRtTzZaAsSdDfFgGhH";
    const auto key_of = [](char c) { return std::uint16_t(std::uint8_t(c)); };
    switch (pick(24)) {
    case 0:  // any character code, or an extended key
        keys.push_back(pick(4) == 0 ? std::uint16_t(pick(0x86) << 8) : std::uint16_t(1 + pick(255)));
        return;
    case 1:  // an Esc storm
        for (int n = 1 + pick(6); n > 0; --n) keys.push_back(escape);
        return;
    case 2:  // the stack filled up to and beyond its 99 levels
        keys.push_back(key_of(char('1' + pick(9))));
        for (int n = pick(120); n > 0; --n) keys.push_back(enter);
        return;
    case 3:  // a number, sometimes long, sometimes with a second point
        for (int n = 1 + pick(pick(5) == 0 ? 40 : 6); n > 0; --n)
            keys.push_back(key_of(pick(8) == 0 ? ',' : char('0' + pick(10))));
        return;
    case 4:  // a mode, with or without clearing
        keys.push_back(key_of('"'));
        keys.push_back(key_of(pick(2) ? 'd' : 'D'));
        keys.push_back(pick(2) ? enter : escape);
        return;
    case 5:
    case 6:  // the stack cleared
        keys.push_back(key_of('n'));
        keys.push_back(enter);
        return;
    default:  // a command of either layer
        keys.push_back(key_of(commands[std::size_t(pick(int(commands.size())))]));
        return;
    }
}

inline std::vector<std::uint16_t> random_calculator_keys(std::uint32_t seed, int count) {
    std::mt19937 random(seed);
    const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    std::vector<std::uint16_t> keys;
    while (int(keys.size()) < count) append_random_calculator_keys(keys, pick);
    keys.resize(std::size_t(count));
    return keys;
}

}  // namespace test_support

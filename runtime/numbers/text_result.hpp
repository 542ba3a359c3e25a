#pragma once
// What a text-producing numeric service leaves: the string it would push, or
// the BASIC error number it would raise instead (then the text is empty).
#include <cstdint>
#include <string>

namespace runtime::numbers {

struct TextResult {
    std::string text;  // code page 437 bytes
    std::uint8_t error = 0;
    friend bool operator==(const TextResult&, const TextResult&) = default;
};

}  // namespace runtime::numbers

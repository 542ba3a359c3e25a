#pragma once
// The control characters that the console and DOS's line input act on.
#include <cstdint>

namespace platform::control {
constexpr std::uint8_t ctrl_c = 0x03;
constexpr std::uint8_t bell = 0x07;
constexpr std::uint8_t backspace = 0x08;
constexpr std::uint8_t line_feed = 0x0A;
constexpr std::uint8_t carriage_return = 0x0D;
constexpr std::uint8_t escape = 0x1B;
}  // namespace platform::control

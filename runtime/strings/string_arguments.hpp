#pragma once
// The integer arguments of the string services: signed words in AX and BX
// (32768 and above count as negative), checked before anything changes.
#include <cstdint>

#include "runtime/dispatch/runtime.hpp"

namespace runtime {

constexpr std::uint16_t bad_argument = 5;

// A count or length: error 5 when negative.
inline std::int16_t checked_count(Runtime& runtime, std::uint16_t value) {
    if (std::int16_t(value) < 0) runtime.raise(bad_argument);
    return std::int16_t(value);
}

// A position from 1: error 5 below 1.
inline std::int16_t checked_position(Runtime& runtime, std::uint16_t value) {
    if (std::int16_t(value) < 1) runtime.raise(bad_argument);
    return std::int16_t(value);
}

}  // namespace runtime

#pragma once
// How a real-number service turns the status byte left by its operation into
// a BASIC error number (0: no error).  Most services raise error 5 for any
// nonzero status; the division services single out division by zero (11),
// the power service an invalid operation (6).
#include <cstdint>

#include "runtime/numbers/real.hpp"

namespace runtime::numbers {

enum class StatusErrorRule : std::uint8_t {
    general,   // 97h-9Ah, the functions
    division,  // 9Bh, 9Ch
    power,     // 9Fh
};

constexpr std::uint8_t status_error(Status status, StatusErrorRule rule) {
    if (status == Status::normal) return 0;
    if (rule == StatusErrorRule::division && status == Status::division_by_zero) return 11;
    if (rule == StatusErrorRule::power && status == Status::invalid) return 6;
    return 5;
}

}  // namespace runtime::numbers

#pragma once
// BEEP and LPOS as compiled code has them.
#include <cstdint>

#include "basic/basic.hpp"

namespace basic {

inline void beep(Basic& basic) { basic.call(0x00); }

// LPOS(n): the printer head column, counted from 1 (6Bh).
inline std::int16_t lpos(Basic& basic, std::int16_t n) {
    basic.regs().ax = std::uint16_t(n);
    basic.call(0x6B);
    return std::int16_t(basic.regs().ax);
}

}  // namespace basic

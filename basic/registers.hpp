#pragma once
// REG and CALL INTERRUPT as compiled code has them: the register block in
// the work area (REG 0 FLAGS, 1 AX, 2 BX, 3 CX, 4 DX, 5 SI, 6 DI, 7 BP, 8 DS,
// 9 ES) is loaded into the registers for the interrupt and receives them
// afterwards.
#include <cstdint>

#include "basic/basic.hpp"
#include "basic/values.hpp"

namespace basic {

void set_register(Basic& basic, std::uint16_t number, const Real& value);  // 42h: REG n, value
std::uint16_t reg(Basic& basic, std::uint16_t number);                     // 6Fh: REG(n)
void call_interrupt(Basic& basic, std::uint16_t number);                   // 01h: CALL INTERRUPT n

}  // namespace basic

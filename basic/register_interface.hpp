#pragma once
// REG and CALL INTERRUPT: the register block in the work area is loaded one
// register at a time from a real (42h: AX = register number, the value in
// FAC), an interrupt is made through it (01h: AX = interrupt number), and
// the registers it returned are read back (6Fh: AX = register number).
// Register numbers: 0 FLAGS, 1 AX, 2 BX, 3 CX, 4 DX, 5 SI, 6 DI, 7 BP, 8 DS, 9 ES.
#include <cstdint>

#include "basic/basic.hpp"
#include "basic/values.hpp"

namespace basic {

void set_register(Basic& basic, std::int16_t number, const Real& value);
void call_interrupt(Basic& basic, std::int16_t interrupt);
std::int16_t reg_value(Basic& basic, std::int16_t number);

}  // namespace basic

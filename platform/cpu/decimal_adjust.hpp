#pragma once
// The decimal and ASCII adjustments: DAA, DAS, AAA, AAS, AAM and AAD, with
// the flags the 8086 leaves, the ones its manual calls undefined included.
#include <cstdint>

#include "platform/registers.hpp"

namespace platform {

void decimal_adjust_after_addition(Registers& regs);
void decimal_adjust_after_subtraction(Registers& regs);
void ascii_adjust_after_addition(Registers& regs);
void ascii_adjust_after_subtraction(Registers& regs);
// AAM: false, changing nothing, for a base of 0 (a division fault).
bool ascii_adjust_after_multiply(Registers& regs, std::uint8_t base);
void ascii_adjust_before_division(Registers& regs, std::uint8_t base);

}  // namespace platform

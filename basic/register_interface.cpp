/*
 * Sends each request through AX, with a real operand pushed first; signed numbers keep their 16
 * bits on the way, so -1 travels as FFFFh.
 */
#include "basic/register_interface.hpp"

namespace basic {

void set_register(Basic& basic, std::int16_t number, const Real& value) {
    value.push(basic);
    basic.regs().ax = std::uint16_t(number);
    basic.call(0x42);
}

void call_interrupt(Basic& basic, std::int16_t interrupt) {
    basic.regs().ax = std::uint16_t(interrupt);
    basic.call(0x01);
}

std::int16_t reg_value(Basic& basic, std::int16_t number) {
    basic.regs().ax = std::uint16_t(number);
    basic.call(0x6F);
    return std::int16_t(basic.regs().ax);
}

}  // namespace basic

/*
 * Drives the register block through three library services, loading AX last so that nothing run by
 * pushing the value can overwrite it.
 */
#include "basic/registers.hpp"

namespace basic {

void set_register(Basic& basic, std::uint16_t number, const Real& value) {
    value.push(basic);
    basic.regs().ax = number;
    basic.call(0x42);
}

std::uint16_t reg(Basic& basic, std::uint16_t number) {
    basic.regs().ax = number;
    basic.call(0x6F);
    return basic.regs().ax;
}

void call_interrupt(Basic& basic, std::uint16_t number) {
    basic.regs().ax = number;
    basic.call(0x01);
}

}  // namespace basic

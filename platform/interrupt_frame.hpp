#pragma once
// A host interrupt handler returns flags through the frame its caller's INT
// pushed: the IRET behind the routine restores FLAGS from SS:SP+4.
#include "platform/machine.hpp"

namespace platform {

inline void set_returned_flag(Machine& machine, std::uint16_t mask, bool on) {
    const Registers& r = machine.regs();
    const auto flags_at = std::uint16_t(r.sp + 4);
    const std::uint16_t flags = machine.memory().read16(r.ss, flags_at);
    machine.memory().write16(r.ss, flags_at, std::uint16_t(on ? flags | mask : flags & ~mask));
}

}  // namespace platform

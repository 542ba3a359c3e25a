#pragma once
// What the tests of in-place calls compare: the register file as words, and
// a hook that sees a call and goes on into the handler it replaced.
#include <cstdint>
#include <vector>

#include "platform/machine.hpp"

namespace test_support {

inline std::vector<std::uint16_t> register_words(const platform::Registers& r) {
    return {r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.bp, r.sp, r.cs, r.ds, r.es, r.ss, r.ip, r.flags};
}

// Points vector `number` at a host routine `id` that calls `look` and then jumps far to the old handler.
inline void hook_interrupt(platform::Machine& machine, std::uint8_t number, platform::HostEntryId id,
                           platform::HostRoutine look) {
    const platform::FarPtr to = machine.vector(number);
    const std::uint8_t jump_far[] = {0xEA, std::uint8_t(to.offset), std::uint8_t(to.offset >> 8),
                                     std::uint8_t(to.segment), std::uint8_t(to.segment >> 8)};
    machine.set_vector(number, machine.add_rom_routine(id, "test hook", std::move(look), jump_far));
}

}  // namespace test_support

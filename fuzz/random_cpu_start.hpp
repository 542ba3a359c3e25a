#pragma once
// How the processor's fuzz targets read their input: fourteen words of
// registers, then code.  The code goes at CS:IP, and the same bytes reversed
// over the vector table and the stack, so that interrupts and pops find
// something.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "platform/memory.hpp"
#include "platform/registers.hpp"

namespace fuzz {

struct RandomCpuStart {
    platform::Registers regs;
    bool interrupts = false;  // the host raises interrupts now and then
};

inline constexpr std::size_t random_cpu_state_size = 2 * 14;

// The start written into `memory`, or nothing where the input is too short.
inline std::optional<RandomCpuStart> place_random_cpu_start(std::span<const std::uint8_t> data,
                                                            platform::Memory& memory) {
    if (data.size() < random_cpu_state_size) return std::nullopt;
    std::uint16_t words[14];
    std::memcpy(words, data.data(), random_cpu_state_size);
    RandomCpuStart start;
    platform::Registers& regs = start.regs;
    regs.ax = words[0], regs.cx = words[1], regs.dx = words[2], regs.bx = words[3];
    regs.sp = words[4], regs.bp = words[5], regs.si = words[6], regs.di = words[7];
    regs.es = words[8], regs.cs = words[9], regs.ss = words[10], regs.ds = words[11];
    regs.ip = words[12], regs.flags = std::uint16_t(words[13] | platform::flag::fixed_ones);
    start.interrupts = words[13] & 0x8000;
    const auto code = data.subspan(random_cpu_state_size);
    for (std::size_t k = 0; k < code.size(); ++k) {
        memory.write8(regs.cs, std::uint16_t(regs.ip + k), code[k]);
        memory.write8(std::uint32_t(k), code[code.size() - 1 - k]);
    }
    return start;
}

}  // namespace fuzz

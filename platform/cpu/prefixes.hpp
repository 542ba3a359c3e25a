#pragma once
// The prefixes an instruction carries: a segment override, REP/REPE
// (F3h) or REPNE (F2h), LOCK (F0h, and F1h as the chip decodes it).
#include <cstdint>

#include "platform/cpu/cpu.hpp"

namespace platform {

// No prefix is all zeros, which costs the unprefixed instruction nothing.
struct Cpu::Prefixes {
    std::uint8_t segment = 0;  // the overriding segment register's number + 1 (0: none)
    std::uint8_t repeat = 0;   // F2h or F3h, the last one given
    bool any = false;

    // Takes `byte` when it is a prefix.
    bool take(std::uint8_t byte) {
        switch (byte) {
        case 0x26: case 0x2E: case 0x36: case 0x3E: segment = std::uint8_t(((byte >> 3) & 3) + 1); break;
        case 0xF2: case 0xF3: repeat = byte; break;
        case 0xF0: case 0xF1: break;
        default: return false;
        }
        any = true;
        return true;
    }
    std::uint16_t segment_or(Cpu& cpu, std::uint16_t default_segment) const {
        return segment ? cpu.sreg(segment - 1u) : default_segment;
    }
};

}  // namespace platform

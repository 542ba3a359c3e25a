#pragma once
// What surrounds the core when it runs alone (its tests, cpu-check, fuzzing,
// benchmarks): an empty I/O bus that reads FFh, nothing to wait for at HLT or
// between instructions, and no host routines unless a user adds its own.
#include "platform/cpu/cpu.hpp"

namespace platform {

class BareCpuHost : public CpuHost {
public:
    void host_routine(HostEntryId) override {}
    std::uint8_t port_in(std::uint16_t) override { return 0xFF; }
    void port_out(std::uint16_t, std::uint8_t) override {}
    void halt() override {}
    void at_boundary() override {}
    bool interrupt_waiting() override { return false; }
    void poll() override {}
};

}  // namespace platform

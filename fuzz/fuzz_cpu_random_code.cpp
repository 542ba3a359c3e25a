// Any bytes as code from any register state: the core runs them or ends
// with a machine fault, never reads or writes outside the 1 MiB, and no
// instruction runs unboundedly (a repeated string instruction does at most
// 65,535 iterations).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/cpu/bare_host.hpp"
#include "platform/machine_fault.hpp"

namespace {
class FuzzHost final : public platform::BareCpuHost {
public:
    platform::Cpu* cpu = nullptr;
    bool interrupts = false;
    void host_routine(platform::HostEntryId) override { cpu->request_stop(); }
    std::uint8_t port_in(std::uint16_t port) override { return std::uint8_t(port * 7); }
    void at_boundary() override {
        if (interrupts && (cpu->instructions_executed() % 5) == 0) cpu->interrupt(0x08);
    }
    bool interrupt_waiting() override { return interrupts && (cpu->instructions_executed() % 3) == 0; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t state_size = 2 * 14;
    if (size < state_size) return 0;
    auto memory = std::make_unique<platform::Memory>();
    platform::Registers regs;
    std::uint16_t words[14];
    std::memcpy(words, data, state_size);
    regs.ax = words[0], regs.cx = words[1], regs.dx = words[2], regs.bx = words[3];
    regs.sp = words[4], regs.bp = words[5], regs.si = words[6], regs.di = words[7];
    regs.es = words[8], regs.cs = words[9], regs.ss = words[10], regs.ds = words[11];
    regs.ip = words[12], regs.flags = std::uint16_t(words[13] | platform::flag::fixed_ones);
    // The code at CS:IP, and the same bytes over the vector table and the
    // stack, so that interrupts and pops find something.
    const std::uint8_t* code = data + state_size;
    const std::size_t code_size = size - state_size;
    for (std::size_t k = 0; k < code_size; ++k) {
        memory->write8(regs.cs, std::uint16_t(regs.ip + k), code[k]);
        memory->write8(std::uint32_t(k), code[code_size - 1 - k]);
    }

    FuzzHost host;
    platform::Cpu cpu(*memory, regs, host);
    host.cpu = &cpu;
    host.interrupts = words[13] & 0x8000;
    cpu.set_host_attention(host.interrupts);
    try {
        for (int step = 0; step < 4000; ++step) cpu.step();
    } catch (const platform::MachineFault&) {
    }
    return 0;
}

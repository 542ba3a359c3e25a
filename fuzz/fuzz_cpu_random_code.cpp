// Any bytes as code from any register state: the core runs them or ends
// with a machine fault, never reads or writes outside the 1 MiB, and no
// instruction runs unboundedly (a repeated string instruction does at most
// 65,535 iterations).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/cpu/bare_host.hpp"
#include "platform/machine_fault.hpp"
#include "random_cpu_start.hpp"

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
    auto memory = std::make_unique<platform::Memory>();
    const auto start = fuzz::place_random_cpu_start({data, size}, *memory);
    if (!start) return 0;
    platform::Registers regs = start->regs;
    FuzzHost host;
    platform::Cpu cpu(*memory, regs, host);
    host.cpu = &cpu;
    host.interrupts = start->interrupts;
    cpu.set_host_attention(host.interrupts);
    try {
        for (int step = 0; step < 4000; ++step) cpu.step();
    } catch (const platform::MachineFault&) {
    }
    return 0;
}

// The same bytes from the same start, once through run() and once an
// instruction at a time with step(): run() keeps IP, the flags and the
// prefetch queue in its own hands between instructions, and must leave the
// registers, every byte of memory and the instruction count as the steps do,
// with host interrupts, polls, self-modifying code and faults on the way.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/cpu/bare_host.hpp"
#include "platform/machine_fault.hpp"
#include "random_cpu_start.hpp"

namespace {
class FuzzHost final : public platform::BareCpuHost {
public:
    platform::Cpu* cpu = nullptr;
    bool interrupts = false;
    bool stop_at_limit = false;
    std::uint64_t limit = 0;
    void host_routine(platform::HostEntryId) override { cpu->request_stop(); }
    std::uint8_t port_in(std::uint16_t port) override { return std::uint8_t(port * 7); }
    void at_boundary() override {
        if (interrupts && cpu->instructions_executed() < limit && cpu->instructions_executed() % 5 == 0)
            cpu->interrupt(0x08);
    }
    bool interrupt_waiting() override { return interrupts && cpu->instructions_executed() % 3 == 0; }
    void poll() override {
        if (stop_at_limit && cpu->instructions_executed() >= limit) cpu->request_stop();
    }
};

struct Outcome {
    platform::Registers regs;
    std::unique_ptr<platform::Memory> memory = std::make_unique<platform::Memory>();
    std::uint64_t count = 0;
    bool fault = false;
};

enum class Way { run, step };

Outcome go(const std::uint8_t* data, std::size_t size, Way way, std::uint64_t limit, unsigned poll_interval) {
    Outcome o;
    const auto start = fuzz::place_random_cpu_start({data, size}, *o.memory);
    o.regs = start->regs;
    // Only flags a program can hold: no 8086 has bits 3 and 5 set.
    o.regs.flags = std::uint16_t((o.regs.flags & platform::flag::defined) | platform::flag::fixed_ones);
    FuzzHost host;
    platform::Cpu cpu(*o.memory, o.regs, host);
    host.cpu = &cpu;
    host.interrupts = start->interrupts;
    host.limit = limit;
    cpu.set_host_attention(host.interrupts);
    try {
        if (way == Way::run) {
            host.stop_at_limit = true;
            cpu.set_poll_interval(poll_interval);
            cpu.run();
        } else {
            // A stop asked for by poll() takes effect after one more instruction.
            while (cpu.instructions_executed() < limit + 1 && !cpu.stop_pending()) cpu.step();
        }
    } catch (const platform::MachineFault&) {
        o.fault = true;
    }
    o.count = cpu.instructions_executed();
    return o;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size <= fuzz::random_cpu_state_size) return 0;
    const unsigned poll_interval = 1 + data[fuzz::random_cpu_state_size] % 64;
    const std::uint64_t limit = 3000 - 3000 % poll_interval;  // run() looks at the limit only when it polls
    const Outcome stepped = go(data, size, Way::step, limit, poll_interval);
    const Outcome run = go(data, size, Way::run, limit, poll_interval);
    // At its last boundary run() may enter the trap handler, which the steps stop short of.
    if ((stepped.regs.flags | run.regs.flags) & platform::flag::trap) return 0;
    const bool same = stepped.fault == run.fault && stepped.count == run.count &&
                      std::memcmp(&stepped.regs, &run.regs, sizeof stepped.regs) == 0 &&
                      std::memcmp(stepped.memory.get(), run.memory.get(), sizeof(platform::Memory)) == 0;
    if (!same) {
        std::fprintf(stderr,
                     "run() and step() differ: fault %d/%d count %llu/%llu cs:ip %04x:%04x/%04x:%04x "
                     "ax %04x/%04x flags %04x/%04x\n",
                     stepped.fault, run.fault, static_cast<unsigned long long>(stepped.count),
                     static_cast<unsigned long long>(run.count), stepped.regs.cs, stepped.regs.ip, run.regs.cs,
                     run.regs.ip, stepped.regs.ax, run.regs.ax, stepped.regs.flags, run.regs.flags);
        std::abort();
    }
    return 0;
}

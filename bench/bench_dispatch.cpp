// The cost of starting a machine up to a program's first instruction, and
// of one call of a trivial service from a C++ program, taken in place and
// executed by the processor core.
#include <benchmark/benchmark.h>

#include <memory>

#include "basic/programs.hpp"
#include "installer/installer.hpp"
#include "platform/machine.hpp"

namespace {
struct FirstInstruction {};

struct Palmtop {
    std::unique_ptr<platform::Machine> machine = std::make_unique<platform::Machine>();
    installer::InstalledLibrary library{*machine};
    basic::Programs programs{*machine};
};

void machine_start_to_first_instruction(benchmark::State& state) {
    for (auto _ : state) {
        Palmtop palmtop;
        palmtop.programs.add(basic::ProgramDefinition("FIRST.COM"), [](basic::Basic&) { throw FirstInstruction{}; });
        palmtop.machine->run_command("KTRUN");
        try {
            palmtop.machine->run_command("FIRST");
        } catch (const FirstInstruction&) {
        }
    }
}
BENCHMARK(machine_start_to_first_instruction)->Unit(benchmark::kMicrosecond);

// Service 96h (fp_swap) does almost nothing: what is measured is the call.
void trivial_service_call(benchmark::State& state) {
    Palmtop palmtop;
    palmtop.programs.add(basic::ProgramDefinition("CALLS.COM"), [&state](basic::Basic& b) {
        for (auto _ : state) b.call(0x96);
        b.call(0x15);
    });
    palmtop.machine->run_command("KTRUN");
    palmtop.machine->run_command("CALLS");
}
BENCHMARK(trivial_service_call);

// The same call with the processor core executing the INT, the dispatcher's
// escape and the hand-back: what the in-place path saves.
void trivial_service_call_executed(benchmark::State& state) {
    Palmtop palmtop;
    palmtop.programs.add(basic::ProgramDefinition("CALLS.COM"), [&state](basic::Basic& b) {
        const std::uint8_t code[] = {0xCD, 0x62, 0x96};
        for (auto _ : state) b.run_code(code);
        b.call(0x15);
    });
    palmtop.machine->run_command("KTRUN");
    palmtop.machine->run_command("CALLS");
}
BENCHMARK(trivial_service_call_executed);
}  // namespace

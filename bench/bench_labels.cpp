// The cost of the transfers to a C++ program's labels: ON n GOTO that the
// library sends to a target (against the same statement going on behind its
// table), ON n GOSUB with its RETURN, and an error that enters the ON ERROR
// handler and is resumed.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "basic/control_flow.hpp"
#include "basic/error_trapping.hpp"
#include "basic/programs.hpp"
#include "installer/installer.hpp"
#include "platform/machine.hpp"

namespace {
struct Palmtop {
    std::unique_ptr<platform::Machine> machine = std::make_unique<platform::Machine>();
    installer::InstalledLibrary library{*machine};
    basic::Programs programs{*machine};

    void run(const basic::ProgramDefinition& definition, basic::ProgramBody body) {
        programs.add(definition, std::move(body));
        machine->run_command("KTRUN");
        machine->run_command(definition.file_name());
    }
};

void on_goto(benchmark::State& state, std::int16_t selector) {
    basic::ProgramDefinition definition("GOTO.COM");
    const std::array targets{definition.label(), definition.label(), definition.label()};
    Palmtop palmtop;
    palmtop.run(definition, [&](basic::Basic& b) {
        for (auto _ : state) benchmark::DoNotOptimize(basic::on_goto(b, selector, targets));
    });
}
void on_goto_to_a_target(benchmark::State& state) { on_goto(state, 2); }
void on_goto_behind_the_table(benchmark::State& state) { on_goto(state, 0); }
BENCHMARK(on_goto_to_a_target);
BENCHMARK(on_goto_behind_the_table);

void on_gosub_and_return(benchmark::State& state) {
    basic::ProgramDefinition definition("GOSUB.COM");
    const std::array targets{definition.label(), definition.label()};
    Palmtop palmtop;
    palmtop.run(definition, [&](basic::Basic& b) {
        int entered = 0;
        for (auto _ : state) basic::on_gosub(b, 2, targets, [&](int k) { entered += k; });
        benchmark::DoNotOptimize(entered);
    });
}
BENCHMARK(on_gosub_and_return);

void error_trapped_and_resumed(benchmark::State& state) {
    basic::ProgramDefinition definition("TRAP.COM");
    const basic::ErrorHandler handler = definition.error_handler();
    Palmtop palmtop;
    palmtop.run(definition, [&](basic::Basic& b) {
        basic::on_error_goto(b, handler);
        for (auto _ : state) basic::trap_errors(handler, [&] { basic::error(b, 5); }, [&] { basic::resume(b); });
    });
}
BENCHMARK(error_trapped_and_resumed);
}  // namespace

// PRINT of a 40-character string constant (pushed, printed, released) in
// text mode, where each character is one DOS console call, and in graphics
// mode, where each character is 48 BIOS dot writes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "basic/console.hpp"
#include "basic/programs.hpp"
#include "installer/installer.hpp"
#include "platform/machine.hpp"

namespace {
struct Palmtop {
    std::unique_ptr<platform::Machine> machine = std::make_unique<platform::Machine>();
    installer::InstalledLibrary library{*machine};
    basic::Programs programs{*machine};
};

void print_forty_characters(benchmark::State& state, std::int16_t mode) {
    Palmtop palmtop;
    basic::ProgramDefinition definition("PRINT.COM");
    const auto text = basic::string_constant(definition, std::string(40, 'W'));
    palmtop.programs.add(definition, [&](basic::Basic& b) {
        basic::screen(b, mode);
        // without a line end: text mode wraps and scrolls, graphics mode stays on row 8
        for (auto _ : state) basic::print(b, text);
        b.call(0x15);
    });
    palmtop.machine->run_command("KTRUN");
    palmtop.machine->run_command("PRINT");
}

void print_in_text_mode(benchmark::State& state) { print_forty_characters(state, 0); }
void print_in_graphics_mode(benchmark::State& state) { print_forty_characters(state, 1); }
BENCHMARK(print_in_text_mode)->Unit(benchmark::kMicrosecond);
BENCHMARK(print_in_graphics_mode)->Unit(benchmark::kMicrosecond);
}  // namespace

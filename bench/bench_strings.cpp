// Speed of the string space and the string services: an allocate and
// release pair with a short free list, allocation against the length of the
// free list (first fit walks it), and a concatenation of two short strings
// through service 0Dh; for comparison the whole statement a$ = b$ + c$ as
// compiled code makes it (four service calls).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "basic/programs.hpp"
#include "basic/strings.hpp"
#include "installer/installer.hpp"
#include "platform/machine.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_space.hpp"
#include "runtime/strings/string_stack.hpp"

namespace {
constexpr std::uint16_t segment = 0x3000;

// An empty 64 KB string space, as program start leaves it.
runtime::StringSpace empty_space(platform::Memory& memory) {
    const std::uint16_t header[8] = {0xFFF0, 0x10, 0x1234, 0, 0x8000, 8, 8, 0x8000};
    for (std::uint16_t k = 0; k < 8; ++k) memory.write16(segment, std::uint16_t(2 * k), header[k]);
    return runtime::StringSpace(memory, segment, 0x10000);
}

// `free_blocks` free blocks of 8 bytes, each kept apart by an allocated one.
runtime::StringSpace space_with_free_list(platform::Memory& memory, int free_blocks) {
    runtime::StringSpace space = empty_space(memory);
    std::vector<std::uint16_t> holes;
    for (int k = 0; k < free_blocks; ++k) {
        holes.push_back(space.allocate(8).offset);
        space.allocate(1);
    }
    for (const std::uint16_t hole : holes) space.release(hole);
    return space;
}

void allocate_release_pair(benchmark::State& state) {
    auto memory = std::make_unique<platform::Memory>();
    runtime::StringSpace space = space_with_free_list(*memory, 3);
    for (auto _ : state) {
        const runtime::Allocation a = space.allocate(12);
        benchmark::DoNotOptimize(a);
        space.release(a.offset);
    }
}
BENCHMARK(allocate_release_pair);

// Every free block is too small, so each allocation walks the whole list and ends at the top.
void allocate_against_free_list_length(benchmark::State& state) {
    auto memory = std::make_unique<platform::Memory>();
    runtime::StringSpace space = space_with_free_list(*memory, int(state.range(0)));
    for (auto _ : state) {
        const runtime::Allocation a = space.allocate(16);
        benchmark::DoNotOptimize(a);
        space.release(a.offset);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(allocate_against_free_list_length)->RangeMultiplier(4)->Range(1, 1024)->Complexity(benchmark::oN);

struct Palmtop {
    std::unique_ptr<platform::Machine> machine = std::make_unique<platform::Machine>();
    installer::InstalledLibrary library{*machine};
    basic::Programs programs{*machine};
};

// The operands stand on the string stack as references to two variables; the
// measured call is 0Dh, whose result is dropped again.
void concatenation_service(benchmark::State& state) {
    Palmtop palmtop;
    basic::ProgramDefinition definition("CONCAT.COM");
    const auto a = basic::string_variable(definition), b = basic::string_variable(definition);
    const auto hello = basic::string_constant(definition, "HELLO, ");
    const auto world = basic::string_constant(definition, "WORLD");
    runtime::Runtime& library = palmtop.library.runtime();
    palmtop.programs.add(definition, [&](basic::Basic& m) {
        basic::let(m, a, hello);
        basic::let(m, b, world);
        const runtime::StringDescriptor left = runtime::read_descriptor(library, a.offset);
        const runtime::StringDescriptor right = runtime::read_descriptor(library, b.offset);
        for (auto _ : state) {
            runtime::push_string(library, {std::uint16_t(left.length_word | 0x8000), left.offset});
            runtime::push_string(library, {std::uint16_t(right.length_word | 0x8000), right.offset});
            m.call(0x0D);
            runtime::pop_release(library);
        }
        m.call(0x15);
    });
    palmtop.machine->run_command("KTRUN");
    palmtop.machine->run_command("CONCAT");
}
BENCHMARK(concatenation_service);

void concatenation_statement(benchmark::State& state) {
    Palmtop palmtop;
    basic::ProgramDefinition definition("STATEMENT.COM");
    const auto a = basic::string_variable(definition), b = basic::string_variable(definition);
    const auto c = basic::string_variable(definition);
    const auto hello = basic::string_constant(definition, "HELLO, ");
    const auto world = basic::string_constant(definition, "WORLD");
    palmtop.programs.add(definition, [&](basic::Basic& m) {
        basic::let(m, b, hello);
        basic::let(m, c, world);
        const basic::String sum = basic::String(b) + basic::String(c);
        for (auto _ : state) basic::let(m, a, sum);
        m.call(0x15);
    });
    palmtop.machine->run_command("KTRUN");
    palmtop.machine->run_command("STATEMENT");
}
BENCHMARK(concatenation_statement);
}  // namespace

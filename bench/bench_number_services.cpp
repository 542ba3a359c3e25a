// Services 97h fp_add, 9Ah fp_mul and 9Bh fp_div through the dispatcher,
// measured in the same run against two bare forms: the service's own routine
// called without the dispatcher (bare_service_ns, ratio_to_bare: what the
// dispatcher adds) and the arithmetic it runs, real_add, real_mul and
// real_div_swapped (routine_ns, ratio: what the whole service adds).
//
// The services run as compiled code calls them, a straight run of
// `int 62h` + service byte, each on the result of the one before: FAC holds
// the running value and every slot below it the other operand, which the
// pop moves up, so the stack feeds itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <memory>
#include <vector>

#include "basic/programs.hpp"
#include "installer/installer.hpp"
#include "platform/machine.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/numbers/number_services.hpp"
#include "runtime/numbers/real_arith.hpp"

namespace {

using namespace runtime::numbers;
namespace wa = runtime::work_area;

constexpr int calls_per_run = 256;  // `int 62h` + service byte: 768 bytes of the call windows
constexpr double start_value = 1.5;

Real real_of(double v) { return Real{std::bit_cast<std::uint64_t>(v)}; }

struct Operation {
    std::uint8_t service;
    void (*service_routine)(runtime::Runtime&);  // what the service runs, called here without the dispatcher
    RealResult (*routine)(Real fac, Real arg);
    double operand;  // ARG of every step; the chains stay far from overflow and underflow
};

template <typename Run>
double ns_per_op(Run run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    const auto stop = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(stop - start).count() / calls_per_run;
}

// The best time per operation of each run.  The runs take turns, so that
// every one of them meets the machine's clock speed of the moment alike, and
// each turn repeats its run, so that the branch predictors know it again.
template <typename... Runs>
std::array<double, sizeof...(Runs)> best_ns_per_op(Runs... runs) {
    constexpr int turns = 100, repeats = 20;
    std::array<double, sizeof...(Runs)> best;
    best.fill(1e30);
    const auto take_turn = [&](std::size_t n, auto run) {
        for (int k = 0; k < repeats; ++k) best[n] = std::min(best[n], ns_per_op(run));
    };
    for (int turn = 0; turn < turns; ++turn) {
        std::size_t n = 0;
        (take_turn(n++, runs), ...);
    }
    return best;
}

void write_real(basic::Basic& b, std::uint16_t offset, Real value) {
    for (unsigned k = 0; k < 4; ++k) b.set_word(std::uint16_t(offset + 2 * k), std::uint16_t(value.bits >> (16 * k)));
}

void service_against_routine(benchmark::State& state, Operation operation) {
    const Real operand = real_of(operation.operand);
    std::vector<std::uint8_t> code;
    for (int k = 0; k < calls_per_run; ++k) code.insert(code.end(), {0xCD, 0x62, operation.service});

    const auto routine_run = [&] {
        Real x = real_of(start_value);
        for (int k = 0; k < calls_per_run; ++k) {
            x = operation.routine(x, operand).value;
            benchmark::DoNotOptimize(x.bits);
        }
    };

    auto machine = std::make_unique<platform::Machine>();
    installer::InstalledLibrary library{*machine};
    basic::Programs programs{*machine};
    programs.add(basic::ProgramDefinition("BENCH.COM"), [&](basic::Basic& b) {
        for (unsigned slot = 1; slot < wa::real_stack_slots; ++slot) write_real(b, std::uint16_t(wa::fac + 8 * slot), operand);
        const auto service_run = [&] {
            write_real(b, wa::fac, real_of(start_value));
            b.run_code(code);
        };
        for (auto _ : state) service_run();
        state.SetItemsProcessed(state.iterations() * calls_per_run);
        const auto service_routine_run = [&] {
            write_real(b, wa::fac, real_of(start_value));
            for (int k = 0; k < calls_per_run; ++k) operation.service_routine(library.runtime());
        };
        const auto [service, bare, routine] = best_ns_per_op(service_run, service_routine_run, routine_run);
        state.counters["service_ns"] = service;
        state.counters["bare_service_ns"] = bare;
        state.counters["routine_ns"] = routine;
        state.counters["ratio_to_bare"] = service / bare;
        state.counters["ratio"] = service / routine;
        b.call(0x15);
    });
    machine->run_command("KTRUN");
    machine->run_command("BENCH");
}

BENCHMARK_CAPTURE(service_against_routine, fp_add_97h, Operation{0x97, fp_add, real_add, 1e-3});
BENCHMARK_CAPTURE(service_against_routine, fp_mul_9Ah, Operation{0x9A, fp_mul, real_mul, 1.0000001});
BENCHMARK_CAPTURE(service_against_routine, fp_div_9Bh, Operation{0x9B, fp_div, real_div_swapped, 1.0000001});

}  // namespace

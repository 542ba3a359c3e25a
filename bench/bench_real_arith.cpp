// Speed of the library's real arithmetic: dependent chains of real_add,
// real_mul, real_div and real_sqr, each reported with the same chain of an
// anchor measured in the same run (counters anchor_ns and ratio), and the
// elementary functions on a spread of arguments.  The anchor is the SoftFloat
// library when the build is given SOFTFLOAT_DIR, else the native double
// operations; the benchmark's label names it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_functions.hpp"

namespace {

using namespace runtime::numbers;

constexpr int chain_length = 1000;

Real real_of(double v) { return Real{std::bit_cast<std::uint64_t>(v)}; }

// Keeps a value in its register and opaque to the optimiser, without the
// store and reload that benchmark::DoNotOptimize costs a double.
template <typename T>
inline void opaque(T& value) {
#if defined(__x86_64__) && defined(__GNUC__)
    if constexpr (std::is_same_v<T, double>) {
        asm volatile("" : "+x"(value));
    } else {
        asm volatile("" : "+r"(value));
    }
#else
    benchmark::DoNotOptimize(value);
#endif
}

// The two operands of each chain step; the chains stay bounded.
constexpr double add_step = 1e-3;
constexpr double mul_up = 1.0000001, mul_down = 0.99999991;
constexpr double div_numerator = 2.0;

// The sqrt chain keeps its operands apart: each result has new fraction bits
// laid over it, which keeps the value in [1, 2) without ending the chain.
constexpr std::uint64_t sqrt_noise = 0x0009'E377'9B97'F4A7;

std::uint64_t bits_of(double v) { return std::bit_cast<std::uint64_t>(v); }

// chain_length dependent steps; step i gets the previous value and i (the
// multiplication alternates its factor by it).
template <typename T, typename Step>
T chain_of(T x, Step step) {
    for (int i = 0; i < chain_length; ++i) {
        x = step(x, i);
        opaque(x);
    }
    return x;
}

#ifdef KT_SOFTFLOAT_ANCHOR
}  // namespace
extern "C" {
#include "softfloat.h"
}
namespace {

constexpr const char* anchor_name = "SoftFloat 3e";

// SoftFloat's rounding mode as the library rounds: ties away from zero.
void set_anchor_rounding() { softfloat_roundingMode = softfloat_round_near_maxMag; }

// The SoftFloat chains run on bit patterns, as the library's do.
using AnchorValue = std::uint64_t;
AnchorValue anchor_start(double v) { return bits_of(v); }
AnchorValue anchor_add_chain(AnchorValue x) {
    return chain_of(x, [](std::uint64_t v, int) { return f64_add({v}, {bits_of(add_step)}).v; });
}
AnchorValue anchor_mul_chain(AnchorValue x) {
    return chain_of(x, [](std::uint64_t v, int i) { return f64_mul({v}, {bits_of(i % 2 ? mul_down : mul_up)}).v; });
}
AnchorValue anchor_div_chain(AnchorValue x) {
    return chain_of(x, [](std::uint64_t v, int) { return f64_div({bits_of(div_numerator)}, {v}).v; });
}
AnchorValue anchor_sqrt_chain(AnchorValue x) {
    return chain_of(x, [](std::uint64_t v, int) { return f64_sqrt({v ^ sqrt_noise}).v; });
}
#else
constexpr const char* anchor_name = "native double";

void set_anchor_rounding() {}

using AnchorValue = double;
AnchorValue anchor_start(double v) { return v; }
AnchorValue anchor_add_chain(AnchorValue x) {
    return chain_of(x, [](double v, int) { return v + add_step; });
}
AnchorValue anchor_mul_chain(AnchorValue x) {
    return chain_of(x, [](double v, int i) { return v * (i % 2 ? mul_down : mul_up); });
}
AnchorValue anchor_div_chain(AnchorValue x) {
    return chain_of(x, [](double v, int) { return div_numerator / v; });
}
AnchorValue anchor_sqrt_chain(AnchorValue x) {
    return chain_of(x, [](double v, int) { return std::sqrt(std::bit_cast<double>(bits_of(v) ^ sqrt_noise)); });
}
#endif

// Nanoseconds per step of a chain: the best of many timed runs, so that the
// two sides of a ratio see the machine equally undisturbed.
template <typename T, typename Chain>
double best_ns_per_op(T x, Chain chain) {
    double best = 1e30;
    for (int run = 0; run < 3000; ++run) {
        const auto start = std::chrono::steady_clock::now();
        x = chain(x);
        const auto stop = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(stop - start).count() / chain_length);
    }
    benchmark::DoNotOptimize(x);
    return best;
}

// The library's chains, on bit patterns.
std::uint64_t real_add_chain(std::uint64_t x) {
    return chain_of(x, [](std::uint64_t v, int) { return real_add(Real{v}, real_of(add_step)).value.bits; });
}
std::uint64_t real_mul_chain(std::uint64_t x) {
    return chain_of(x, [](std::uint64_t v, int i) {
        return real_mul(real_of(i % 2 ? mul_down : mul_up), Real{v}).value.bits;
    });
}
std::uint64_t real_div_chain(std::uint64_t x) {
    // numerator / v
    return chain_of(x, [](std::uint64_t v, int) { return real_div(Real{v}, real_of(div_numerator)).value.bits; });
}
std::uint64_t real_sqr_chain(std::uint64_t x) {
    return chain_of(x, [](std::uint64_t v, int) { return real_sqr(Real{v ^ sqrt_noise}).value.bits; });
}

// Runs the library chain under the benchmark's timing and adds, as counters,
// the best ns per step of both chains and their ratio.
void compare_chains(benchmark::State& state, std::uint64_t (*library_chain)(std::uint64_t),
                    AnchorValue (*anchor_chain)(AnchorValue)) {
    set_anchor_rounding();
    std::uint64_t x = bits_of(1.5);
    for (auto _ : state) x = library_chain(x);
    benchmark::DoNotOptimize(x);
    state.SetItemsProcessed(state.iterations() * chain_length);
    state.SetLabel(anchor_name);
    const double library = best_ns_per_op(bits_of(1.5), library_chain);
    const double anchor = best_ns_per_op(anchor_start(1.5), anchor_chain);
    state.counters["library_ns"] = library;
    state.counters["anchor_ns"] = anchor;
    state.counters["ratio"] = library / anchor;
}

void BM_real_add_chain(benchmark::State& state) { compare_chains(state, real_add_chain, anchor_add_chain); }
void BM_real_mul_chain(benchmark::State& state) { compare_chains(state, real_mul_chain, anchor_mul_chain); }
void BM_real_div_chain(benchmark::State& state) { compare_chains(state, real_div_chain, anchor_div_chain); }
void BM_real_sqr_chain(benchmark::State& state) { compare_chains(state, real_sqr_chain, anchor_sqrt_chain); }
BENCHMARK(BM_real_add_chain);
BENCHMARK(BM_real_mul_chain);
BENCHMARK(BM_real_div_chain);
BENCHMARK(BM_real_sqr_chain);

// 1024 arguments spread over the functions' usual ranges; ns_per_op is the
// mean over the benchmark's run, best_ns the best of many passes (the figure
// the targets are set against, as it sees the machine least disturbed).
void BM_function(benchmark::State& state, RealResult (*function)(Real), double low, double high) {
    std::array<Real, 1024> arguments{};
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        arguments[i] = real_of(low + (high - low) * double(i) / double(arguments.size()));
    }
    const auto pass = [&] {
        for (const Real x : arguments) benchmark::DoNotOptimize(function(x));
    };
    for (auto _ : state) pass();
    state.SetItemsProcessed(state.iterations() * std::int64_t(arguments.size()));
    state.counters["ns_per_op"] = benchmark::Counter(double(state.iterations()) * double(arguments.size()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    double best = 1e30;
    for (int run = 0; run < 2000; ++run) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        const auto stop = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(stop - start).count() / double(arguments.size()));
    }
    state.counters["best_ns"] = best;
}
BENCHMARK_CAPTURE(BM_function, sin, real_sin, -10.0, 10.0);
BENCHMARK_CAPTURE(BM_function, cos, real_cos, -10.0, 10.0);
BENCHMARK_CAPTURE(BM_function, tan, real_tan, -10.0, 10.0);
BENCHMARK_CAPTURE(BM_function, atn, real_atn, -20.0, 20.0);
BENCHMARK_CAPTURE(BM_function, log, real_log, 0.01, 1000.0);
BENCHMARK_CAPTURE(BM_function, exp, real_exp, -50.0, 50.0);
// SQR over both halves of its reduced range, [1, 2) and [2, 4), which the
// chain above does not leave.
BENCHMARK_CAPTURE(BM_function, sqr, real_sqr, 0.01, 1000.0);

}  // namespace

// Speed of the library's real arithmetic: dependent chains of real_add,
// real_mul and real_div, each reported with the same chain in native double
// arithmetic measured in the same run (counters native_ns and ratio), and
// the elementary functions on a spread of arguments.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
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

double native_add_chain(double x) {
    for (int i = 0; i < chain_length; ++i) {
        x = x + add_step;
        opaque(x);
    }
    return x;
}
double native_mul_chain(double x) {
    for (int i = 0; i < chain_length; i += 2) {
        x = x * mul_up;
        opaque(x);
        x = x * mul_down;
        opaque(x);
    }
    return x;
}
double native_div_chain(double x) {
    for (int i = 0; i < chain_length; ++i) {
        x = div_numerator / x;
        opaque(x);
    }
    return x;
}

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

Real real_add_chain(Real x) {
    const Real step = real_of(add_step);
    for (int i = 0; i < chain_length; ++i) {
        x = real_add(x, step).value;
        opaque(x.bits);
    }
    return x;
}
Real real_mul_chain(Real x) {
    const Real up = real_of(mul_up), down = real_of(mul_down);
    for (int i = 0; i < chain_length; i += 2) {
        x = real_mul(up, x).value;
        opaque(x.bits);
        x = real_mul(down, x).value;
        opaque(x.bits);
    }
    return x;
}
Real real_div_chain(Real x) {
    const Real numerator = real_of(div_numerator);
    for (int i = 0; i < chain_length; ++i) {
        x = real_div(x, numerator).value;  // numerator / x
        opaque(x.bits);
    }
    return x;
}

// Runs the library chain under the benchmark's timing and adds, as counters,
// the best ns per step of both chains and their ratio.
void compare_chains(benchmark::State& state, Real (*library_chain)(Real), double (*native_chain)(double)) {
    Real x = real_of(1.5);
    for (auto _ : state) x = library_chain(x);
    benchmark::DoNotOptimize(x);
    state.SetItemsProcessed(state.iterations() * chain_length);
    const double library = best_ns_per_op(real_of(1.5), library_chain);
    const double native = best_ns_per_op(1.5, native_chain);
    state.counters["library_ns"] = library;
    state.counters["native_ns"] = native;
    state.counters["ratio"] = library / native;
}

void BM_real_add_chain(benchmark::State& state) { compare_chains(state, real_add_chain, native_add_chain); }
void BM_real_mul_chain(benchmark::State& state) { compare_chains(state, real_mul_chain, native_mul_chain); }
void BM_real_div_chain(benchmark::State& state) { compare_chains(state, real_div_chain, native_div_chain); }
BENCHMARK(BM_real_add_chain);
BENCHMARK(BM_real_mul_chain);
BENCHMARK(BM_real_div_chain);

// 64 arguments spread over the functions' usual ranges.
void BM_function(benchmark::State& state, RealResult (*function)(Real), double low, double high) {
    std::array<Real, 64> arguments{};
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        arguments[i] = real_of(low + (high - low) * double(i) / double(arguments.size()));
    }
    for (auto _ : state) {
        for (const Real x : arguments) benchmark::DoNotOptimize(function(x));
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(arguments.size()));
    state.counters["ns_per_op"] = benchmark::Counter(double(state.iterations()) * double(arguments.size()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_function, sin, real_sin, -10.0, 10.0);
BENCHMARK_CAPTURE(BM_function, cos, real_cos, -10.0, 10.0);
BENCHMARK_CAPTURE(BM_function, tan, real_tan, -10.0, 10.0);
BENCHMARK_CAPTURE(BM_function, atn, real_atn, -20.0, 20.0);
BENCHMARK_CAPTURE(BM_function, log, real_log, 0.01, 1000.0);
BENCHMARK_CAPTURE(BM_function, exp, real_exp, -50.0, 50.0);

}  // namespace

// Speed of the number text routines on a spread of values: format_real with
// 7 and 16 digits against std::to_chars with as many digits, VAL against
// std::from_chars on the same texts, and one PRINT USING field.  The
// baseline is measured in the same run (counters baseline_ns and ratio).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "runtime/numbers/number_text.hpp"
#include "runtime/numbers/print_using.hpp"

namespace {

using namespace runtime::numbers;

// Calculator-like values: short decimals, integers, and reals of every
// magnitude with full significands.
const std::vector<double>& sample_values() {
    static const std::vector<double> values = [] {
        std::mt19937_64 random(7);
        std::vector<double> v;
        for (int i = 0; i < 256; ++i) v.push_back(double(random() % 100000) / 100.0);
        for (int i = 0; i < 256; ++i) v.push_back(double(random() % 10000000));
        std::uniform_real_distribution<double> exponent(-300, 300);
        for (int i = 0; i < 512; ++i) {
            const double x = std::pow(10.0, exponent(random)) * (random() & 1 ? -1 : 1);
            v.push_back(x);
        }
        return v;
    }();
    return values;
}

Real real_of(double v) { return Real{std::bit_cast<std::uint64_t>(v)}; }

const std::vector<std::string>& sample_texts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (const double v : sample_values()) t.push_back(*format_real(real_of(v), 16));
        return t;
    }();
    return texts;
}

// Nanoseconds per value of one pass over the sample: the best of many
// passes, so that both sides of a ratio see the machine equally undisturbed.
template <typename Pass>
double best_ns_per_value(Pass pass) {
    double best = 1e30;
    for (int run = 0; run < 200; ++run) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        const auto stop = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(stop - start).count() /
                                  double(sample_values().size()));
    }
    return best;
}

void report(benchmark::State& state, double ours_ns, double baseline_ns) {
    state.counters["ns_per_value"] = ours_ns;
    state.counters["baseline_ns"] = baseline_ns;
    state.counters["ratio"] = ours_ns / baseline_ns;
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(sample_values().size()));
}

void format_pass(int digits) {
    for (const double v : sample_values()) benchmark::DoNotOptimize(format_real(real_of(v), digits));
}

void to_chars_pass(int digits) {
    char text[32];
    for (const double v : sample_values()) {
        benchmark::DoNotOptimize(std::to_chars(text, text + sizeof text, v, std::chars_format::general, digits));
        benchmark::DoNotOptimize(text);
    }
}

void format_real_against_to_chars(benchmark::State& state) {
    const int digits = int(state.range(0));
    for (auto _ : state) format_pass(digits);
    report(state, best_ns_per_value([&] { format_pass(digits); }), best_ns_per_value([&] { to_chars_pass(digits); }));
}
BENCHMARK(format_real_against_to_chars)->Arg(7)->Arg(16)->Unit(benchmark::kMicrosecond);

void parse_pass() {
    for (const std::string& t : sample_texts()) {
        benchmark::DoNotOptimize(
            val_number({reinterpret_cast<const std::uint8_t*>(t.data()), t.size()}));
    }
}

void from_chars_pass() {
    for (const std::string& t : sample_texts()) {
        double v = 0;
        benchmark::DoNotOptimize(std::from_chars(t.data() + 1, t.data() + t.size(), v));  // behind the sign character
        benchmark::DoNotOptimize(v);
    }
}

void val_against_from_chars(benchmark::State& state) {
    for (auto _ : state) parse_pass();
    report(state, best_ns_per_value(parse_pass), best_ns_per_value(from_chars_pass));
}
BENCHMARK(val_against_from_chars)->Unit(benchmark::kMicrosecond);

void print_using_field(benchmark::State& state) {
    const std::string format = "###,###.##";
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(format.data()), format.size());
    for (auto _ : state) {
        for (const double v : sample_values()) benchmark::DoNotOptimize(using_format_number(bytes, 0, real_of(v)));
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(sample_values().size()));
}
BENCHMARK(print_using_field)->Unit(benchmark::kMicrosecond);

}  // namespace

// The eight BASIC benchmarks of Rugg and Feldman (1977), written from their
// published descriptions, compiled by ktbc and run on the emulated palmtop;
// each is also run by PC-BASIC on the same machine, and the ratio of the two
// times is printed (the target: the palmtop takes at most a fiftieth).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "compiler/compiler.hpp"
#include "installer/installer.hpp"
#include "platform/dos/dos.hpp"
#include "platform/machine.hpp"

namespace {

// BM1: an empty FOR loop; BM2: the loop made of IF and GOTO; BM3: with
// arithmetic on the loop variable; BM4: with constants instead; BM5: a
// GOSUB added; BM6: an inner FOR loop added; BM7: the inner loop storing
// into an array; BM8: powers, logarithms and sines.
std::string program(int number) {
    const std::string start = "100 PRINT \"S\"\n";
    const std::string loop = "200 K = 0\n300 K = K + 1\n";
    const std::string end = "600 PRINT \"E\"\n700 END\n";
    switch (number) {
    case 1: return start + "200 FOR K = 1 TO 1000\n300 NEXT K\n400 PRINT \"E\"\n500 END\n";
    case 2: return start + loop + "500 IF K < 1000 THEN 300\n" + end;
    case 3: return start + loop + "310 A = K / K * K + K - K\n500 IF K < 1000 THEN 300\n" + end;
    case 4: return start + loop + "310 A = K / 2 * 3 + 4 - 5\n500 IF K < 1000 THEN 300\n" + end;
    case 5: return start + loop + "310 A = K / 2 * 3 + 4 - 5\n320 GOSUB 820\n500 IF K < 1000 THEN 300\n" + end +
                   "820 RETURN\n";
    case 6:
        return start + "150 DIM M(5)\n" + loop +
               "310 A = K / 2 * 3 + 4 - 5\n320 GOSUB 820\n330 FOR L = 1 TO 5\n340 NEXT L\n500 IF K < 1000 THEN 300\n" +
               end + "820 RETURN\n";
    case 7:
        return start + "150 DIM M(5)\n" + loop +
               "310 A = K / 2 * 3 + 4 - 5\n320 GOSUB 820\n330 FOR L = 1 TO 5\n335 M(L) = A\n340 NEXT L\n"
               "500 IF K < 1000 THEN 300\n" +
               end + "820 RETURN\n";
    default:
        return start + loop + "310 A = K ^ 2\n320 B = LOG(K)\n330 C = SIN(K)\n500 IF K < 1000 THEN 300\n" + end;
    }
}

// Wall time of one PC-BASIC run of `source` (0 when it cannot run); its start-up is part of it.
double pcbasic_run_seconds(const std::string& source, const std::string& name) {
    const auto folder = std::filesystem::temp_directory_path() / ("ktbc-bm-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / (name + ".BAS");
    std::ofstream(file) << source;
    const std::string command = "pcbasic " + file.string() + " --interface=none --quit=True --output=/dev/null";
    const auto begin = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::filesystem::remove_all(folder);
    return status == 0 ? taken : 0;
}

double pcbasic_seconds(int number) {
    static std::map<int, double> seconds;
    if (const auto found = seconds.find(number); found != seconds.end()) return found->second;
    return seconds[number] = pcbasic_run_seconds(program(number), "BM" + std::to_string(number));
}

// PC-BASIC's start-up and end: a program that only ends.
double pcbasic_startup_seconds() {
    static const double seconds = pcbasic_run_seconds("10 END\n", "EMPTY");
    return seconds;
}

void BM_RuggFeldman(benchmark::State& state) {
    const int number = int(state.range(0));
    const compiler::CompileResult compiled = compiler::compile(program(number));
    if (!compiled.ok()) return state.SkipWithError("the benchmark did not compile");
    double palmtop_seconds = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::Machine machine;
        installer::InstalledLibrary library(machine);
        machine.dos().add_builtin_file("BM.COM", compiled.image);
        machine.run_command("KTRUN");
        state.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        machine.run_command("BM");
        palmtop_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        ++runs;
    }
    const double ours = palmtop_seconds / double(runs);
    const double theirs = pcbasic_seconds(number);
    state.counters["palmtop_ms"] = ours * 1000;
    state.counters["pcbasic_ms"] = theirs * 1000;
    static std::map<int, bool> reported;
    if (theirs > 0 && !reported[number]) {
        reported[number] = true;
        const double running = theirs - pcbasic_startup_seconds();
        state.counters["pcbasic_per_palmtop"] = theirs / ours;
        std::printf("BM%d: palmtop %.2f ms, PC-BASIC %.0f ms (%.0f ms without its start-up): the palmtop takes 1/%.0f "
                    "of PC-BASIC's time (1/%.0f without its start-up)%s\n",
                    number, ours * 1000, theirs * 1000, running * 1000, theirs / ours, running / ours,
                    running / ours >= 50 ? "" : "; the target is 1/50");
    }
}
BENCHMARK(BM_RuggFeldman)->DenseRange(1, 8)->Unit(benchmark::kMillisecond);

}  // namespace

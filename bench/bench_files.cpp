// Files through the library as compiled code uses them: 10,000 PRINT # lines
// of a number and a string, then read back with INPUT #; and a random-file
// pass of 1,000 records PUT and then GET.  Each iteration is a whole program
// run on a fresh machine whose drive C: is a temporary folder.  One PRINT #
// line alone is measured against stdio's fprintf of the same text in the
// same run (counters anchor_ns and ratio).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "basic/files.hpp"
#include "basic/programs.hpp"
#include "basic/strings.hpp"
#include "installer/installer.hpp"
#include "platform/machine.hpp"

namespace {
// The member order matters: the library and the programs are built on the machine, so it must be
// constructed before them and destroyed after them.
struct Palmtop {
    explicit Palmtop(const std::filesystem::path& drive) : machine(make(drive)) {}
    // The drive has to be in the configuration before the machine is constructed, hence a helper
    // for the initializer list.
    static std::unique_ptr<platform::Machine> make(const std::filesystem::path& drive) {
        platform::MachineConfig config;
        config.drive_c = drive;
        return std::make_unique<platform::Machine>(config);
    }
    std::unique_ptr<platform::Machine> machine;
    installer::InstalledLibrary library{*machine};
    basic::Programs programs{*machine};
};

// mkdtemp replaces the X's inside the string itself, so pattern holds the real name afterwards.
// The caller removes the folder.
std::filesystem::path temporary_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "palmtop-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// Runs `body` as a program once per iteration; only the program's own run is timed.
void run_program(benchmark::State& state, const std::function<void(basic::ProgramDefinition&)>& declare,
                 const std::function<void(basic::Basic&)>& body) {
    // One folder serves all iterations, so from the second on the program finds the files of the
    // previous run.
    const std::filesystem::path folder = temporary_folder();
    for (auto _ : state) {
        // Building the machine, declaring the storage and running KTRUN happen with the clock
        // stopped.
        state.PauseTiming();
        Palmtop palmtop(folder);
        basic::ProgramDefinition definition("BENCH.COM");
        // Each iteration has a new definition, so declare runs again and must renew every offset
        // that body uses.
        declare(definition);
        palmtop.programs.add(definition, [&](basic::Basic& b) {
            body(b);
            b.call(0x15);
        });
        palmtop.machine->run_command("KTRUN");
        state.ResumeTiming();
        palmtop.machine->run_command("BENCH");
    }
    std::filesystem::remove_all(folder);
}

void print_and_input_10000_lines(benchmark::State& state) {
    // Placeholders until declare assigns them. Both lambdas capture by reference, so body sees the
    // offsets of the current definition.
    basic::String output = basic::StringConst{}, input = output, name = output, word = output;
    basic::DoubleVar number;
    basic::StringVar text;
    run_program(
        state,
        [&](basic::ProgramDefinition& d) {
            output = basic::string_constant(d, "O");
            input = basic::string_constant(d, "I");
            name = basic::string_constant(d, "LINES.TXT");
            word = basic::string_constant(d, "word");
            number = basic::double_variable(d);
            text = basic::string_variable(d);
        },
        [&](basic::Basic& b) {
            basic::open(b, 1, output, name);
            for (int k = 0; k < 10000; ++k) {
                basic::print_file(b, 1, basic::Real::integer(std::int16_t(k)));
                basic::print_file(b, 1, word);
                basic::print_file_newline(b, 1);
            }
            // The file is closed before number 1 is opened again for reading, so that all the
            // output is there to read.
            basic::close(b, 1);
            basic::open(b, 1, input, name);
            for (int k = 0; k < 10000; ++k) {
                // The two reads follow the line's layout: the number first, then the word up to
                // the line end.
                basic::input_file(b, 1, number);
                basic::input_file(b, 1, text);
            }
            basic::close(b, 1);
        });
}
BENCHMARK(print_and_input_10000_lines)->Unit(benchmark::kMillisecond);

// PRINT #1, k; "word" writes " k word" and the line end, as fprintf's
// format below does: the best nanoseconds per line of a pass of each.
void print_file_line_against_fprintf(benchmark::State& state) {
    constexpr int lines_per_pass = 1000;
    // The library's file and the stdio file are in the same folder, so both are written to the
    // same host file system.
    const std::filesystem::path folder = temporary_folder();
    Palmtop palmtop(folder);
    basic::ProgramDefinition definition("LINES.COM");
    const basic::String output = basic::string_constant(definition, "O");
    const basic::String name = basic::string_constant(definition, "LINES.TXT");
    const basic::String word = basic::string_constant(definition, "word");
    std::FILE* anchor = std::fopen((folder / "anchor.txt").c_str(), "wb");
    if (!anchor) std::abort();
    // Starts far above any real time, so the first pass replaces it.
    double best_ns = 1e30, best_anchor_ns = 1e30;
    // Takes the time since start and spreads it over the pass: 2,000,000 ns for 1,000 lines is
    // 2,000 ns a line.
    const auto ns_per_line = [](auto start) {
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
               lines_per_pass;
    };
    // The benchmark loop runs inside the program, so the machine's start and the opening of the
    // file stay outside it. Both files stay open and grow with each pass.
    palmtop.programs.add(definition, [&](basic::Basic& b) {
        basic::open(b, 1, output, name);
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            for (std::int16_t k = 0; k < lines_per_pass; ++k) {
                basic::print_file(b, 1, basic::Real::integer(k));
                basic::print_file(b, 1, word);
                basic::print_file_newline(b, 1);
            }
            // The minimum is kept rather than the mean, so a pass slowed by other work on the host
            // does not count.
            best_ns = std::min(best_ns, ns_per_line(start));
            start = std::chrono::steady_clock::now();
            // The line end is spelled out because the file is opened in binary mode. For k = 7 the
            // text is " 7 word" and CR LF.
            for (int k = 0; k < lines_per_pass; ++k) std::fprintf(anchor, " %d word\r\n", k);
            best_anchor_ns = std::min(best_anchor_ns, ns_per_line(start));
        }
        basic::close(b, 1);
    });
    palmtop.machine->run_command("KTRUN");
    palmtop.machine->run_command("LINES");
    // Closed before the folder is removed; lines still in the stdio buffer are written here,
    // outside the measured passes.
    std::fclose(anchor);
    std::filesystem::remove_all(folder);
    state.counters["ns_per_line"] = best_ns;
    state.counters["anchor_ns"] = best_anchor_ns;
    // A ratio of 3 means a library line takes three times as long as an fprintf line.
    state.counters["ratio"] = best_ns / best_anchor_ns;
    state.SetItemsProcessed(state.iterations() * lines_per_pass);
    state.SetLabel("stdio fprintf");
}
BENCHMARK(print_file_line_against_fprintf)->Unit(benchmark::kMicrosecond);

void random_pass_of_1000_records(benchmark::State& state) {
    basic::String random = basic::StringConst{}, name = random, record_text = random;
    basic::StringVar field;
    run_program(
        state,
        [&](basic::ProgramDefinition& d) {
            random = basic::string_constant(d, "R");
            name = basic::string_constant(d, "RECORDS.DAT");
            record_text = basic::string_constant(d, "a record of 32 bytes, say, here.");
            field = basic::string_variable(d);
        },
        [&](basic::Basic& b) {
            basic::open(b, 1, random, name, 32);
            // One field covers the whole 32-byte record. The constant is exactly 32 characters
            // long, so LSET neither pads nor cuts it.
            basic::field(b, 1, {{32, field}});
            for (int k = 1; k <= 1000; ++k) {
                // LSET puts the text in the record buffer that PUT then writes, so it has to come
                // first.
                basic::lset(b, field, record_text);
                basic::put(b, 1, basic::Real::integer(std::int16_t(k)));
            }
            // Records count from 1, so record 1000 starts at byte 999 * 32 = 31,968. The pass
            // reads them in the order they were written.
            for (int k = 1; k <= 1000; ++k) basic::get(b, 1, basic::Real::integer(std::int16_t(k)));
            basic::close(b, 1);
        });
}
BENCHMARK(random_pass_of_1000_records)->Unit(benchmark::kMillisecond);
}  // namespace

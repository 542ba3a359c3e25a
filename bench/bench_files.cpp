// Files through the library as compiled code uses them: 10,000 PRINT # lines
// of a number and a string, then read back with INPUT #; and a random-file
// pass of 1,000 records PUT and then GET.  Each iteration is a whole program
// run on a fresh machine whose drive C: is a temporary folder.
#include <benchmark/benchmark.h>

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
struct Palmtop {
    explicit Palmtop(const std::filesystem::path& drive) : machine(make(drive)) {}
    static std::unique_ptr<platform::Machine> make(const std::filesystem::path& drive) {
        platform::MachineConfig config;
        config.drive_c = drive;
        return std::make_unique<platform::Machine>(config);
    }
    std::unique_ptr<platform::Machine> machine;
    installer::InstalledLibrary library{*machine};
    basic::Programs programs{*machine};
};

std::filesystem::path temporary_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "palmtop-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// Runs `body` as a program once per iteration; only the program's own run is timed.
void run_program(benchmark::State& state, const std::function<void(basic::ProgramDefinition&)>& declare,
                 const std::function<void(basic::Basic&)>& body) {
    const std::filesystem::path folder = temporary_folder();
    for (auto _ : state) {
        state.PauseTiming();
        Palmtop palmtop(folder);
        basic::ProgramDefinition definition("BENCH.COM");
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
            basic::close(b, 1);
            basic::open(b, 1, input, name);
            for (int k = 0; k < 10000; ++k) {
                basic::input_file(b, 1, number);
                basic::input_file(b, 1, text);
            }
            basic::close(b, 1);
        });
}
BENCHMARK(print_and_input_10000_lines)->Unit(benchmark::kMillisecond);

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
            basic::field(b, 1, {{32, field}});
            for (int k = 1; k <= 1000; ++k) {
                basic::lset(b, field, record_text);
                basic::put(b, 1, basic::Real::integer(std::int16_t(k)));
            }
            for (int k = 1; k <= 1000; ++k) basic::get(b, 1, basic::Real::integer(std::int16_t(k)));
            basic::close(b, 1);
        });
}
BENCHMARK(random_pass_of_1000_records)->Unit(benchmark::kMillisecond);
}  // namespace

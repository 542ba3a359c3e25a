// cpu-check: runs single-instruction processor tests on the core and says
// which fail and how.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apps/cpu_check/processor_tests.hpp"
#include "apps/version.hpp"

namespace {
constexpr const char* usage = "usage: cpu-check [--metadata FILE] [--trace OUT] FILE...";

// Gives the stem that defined_flags looks up: "80.3.json.gz" becomes "80.3". The longest ending is
// tried first, since cutting ".gz" alone would leave "80.3.json". An ending is cut only if
// something remains before it.
std::string stem_of(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    for (const char* ending : {".json.gz", ".json", ".gz"})
        if (name.size() > std::strlen(ending) && name.ends_with(ending)) return name.substr(0, name.size() - std::strlen(ending));
    return name;
}

// Each test becomes one JSON object on a line of its own, so a trace can be read test by test. The
// cells keep the ascending address order in which TestBench::run collects them.
void write_trace_line(std::ostream& out, int number, const apps::cpu_check::MachineState& state) {
    nlohmann::json line;
    line["test_num"] = number;
    nlohmann::json regs = nlohmann::json::object();
    for (std::size_t k = 0; k < apps::cpu_check::register_names.size(); ++k)
        regs[apps::cpu_check::register_names[k]] = state.regs[k];
    line["regs"] = regs;
    nlohmann::json ram = nlohmann::json::array();
    // The braces hold a number first, not a string, so each cell is appended as a two-element
    // array, [address, value].
    for (const auto& [address, value] : state.ram) ram.push_back({address, value});
    line["ram"] = ram;
    out << line.dump() << '\n';
}
}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path metadata, trace_path;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option standing last has no value to take, so it falls through to the unknown-option
        // error.
        if ((arg == "--metadata" || arg == "--trace") && i + 1 < argc) {
            (arg == "--metadata" ? metadata : trace_path) = argv[++i];
        } else if (arg == "--help") {
            std::cout << usage << "\n";
            return 0;
        } else if (arg == "--version") {
            std::cout << "cpu-check " << apps::version << "\n";
            return 0;
        } else if (arg.starts_with("--")) {
            std::cerr << "cpu-check: unknown option " << arg << " (try --help)\n";
            return 2;
        } else {
            files.emplace_back(arg);
        }
    }
    if (files.empty()) {
        std::cerr << "cpu-check: no test file given (try --help)\n";
        return 2;
    }
    std::ofstream trace;
    if (!trace_path.empty()) {
        // Opened before the first test, so that an unwritable path ends the run at once.
        trace.open(trace_path);
        if (!trace) {
            std::cerr << "cpu-check: " << trace_path.string() << ": cannot be written\n";
            return 1;
        }
    }
    apps::cpu_check::TestBench bench;
    long passed = 0, failed = 0;
    try {
        for (const auto& file : files) {
            // One mask holds for a whole file; without metadata all sixteen FLAGS bits are
            // compared.
            const std::uint16_t mask = metadata.empty() ? 0xFFFF : apps::cpu_check::defined_flags(metadata, stem_of(file));
            for (const auto& test : apps::cpu_check::read_test_file(file)) {
                const auto outcome = bench.run(test, mask);
                if (trace.is_open()) write_trace_line(trace, test.number, outcome.state);
                if (outcome.differences.empty()) {
                    ++passed;
                    continue;
                }
                ++failed;
                std::cout << file.filename().string() << " test " << test.number << " (" << test.name << "):";
                for (const auto& d : outcome.differences) std::cout << ' ' << d << ';';
                std::cout << '\n';
            }
        }
    } catch (const std::exception& e) {
        // A file that cannot be used stops the whole run without totals, while an exception from
        // the instruction itself is caught in TestBench::run and counts as a failed test.
        std::cerr << "cpu-check: " << e.what() << "\n";
        return 1;
    }
    // Lines may still sit in the stream's buffer, so a write error such as a full disk may show
    // only at this flush.
    if (trace.is_open() && !trace.flush()) {
        std::cerr << "cpu-check: " << trace_path.string() << ": cannot be written\n";
        return 1;
    }
    std::cout << passed << " passed, " << failed << " failed\n";
    return failed == 0 ? 0 : 1;
}

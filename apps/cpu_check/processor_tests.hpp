#pragma once
// Single-instruction tests of a real 8086: a file of them (gzipped or plain
// JSON) read into memory, each run on the processor core from its initial
// state and compared with the final state the chip left.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/memory.hpp"
#include "platform/registers.hpp"

namespace apps::cpu_check {

// The fourteen registers in the order the test files name them.
constexpr std::array<const char*, 14> register_names = {"ax", "bx", "cx", "dx", "cs", "ss", "ds",
                                                         "es", "sp", "bp", "si", "di", "ip", "flags"};

struct MachineState {
    std::array<std::uint16_t, 14> regs{};
    std::vector<std::pair<std::uint32_t, std::uint8_t>> ram;
};

struct ProcessorTest {
    int number = 0;
    std::string name;
    MachineState initial;
    MachineState final;  // every register, the unlisted ones as they were
};

// Reads a test file; throws std::runtime_error naming the file when it cannot be read.
std::vector<ProcessorTest> read_test_file(const std::filesystem::path& path);

// The FLAGS bits the metadata file counts as defined for the opcode file
// named `stem` ("80.3", "F5"); all bits when it says nothing.
std::uint16_t defined_flags(const std::filesystem::path& metadata, const std::string& stem);

struct Outcome {
    MachineState state;               // the registers, and the bytes the test lists
    std::vector<std::string> differences;  // empty when it passed
};

// One memory for a run of tests: each test leaves its bytes cleared again.
class TestBench {
public:
    // Runs one test: the instruction at CS:IP with its prefixes.
    Outcome run(const ProcessorTest& test, std::uint16_t flags_mask);

private:
    std::unique_ptr<platform::Memory> memory = std::make_unique<platform::Memory>();
};

}  // namespace apps::cpu_check

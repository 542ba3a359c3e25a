/*
 * Turns test files into ProcessorTest values and runs them one at a time on a processor core.
 * Reading unpacks the file, parses the JSON and completes the final registers from the initial
 * ones, so that the comparison always has fourteen expected values. Running loads registers and
 * memory, executes once, collects the resulting state, lists the differences and clears the memory
 * for the next test. Undefined FLAGS bits are left out through a mask, which defined_flags takes
 * from the metadata.
 */
#include "apps/cpu_check/processor_tests.hpp"

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "platform/cpu/cpu.hpp"
#include "platform/cpu/bare_host.hpp"

namespace apps::cpu_check {

namespace {
using nlohmann::json;

// The whole text is gathered in memory in pieces of up to 64 KiB. The unique_ptr closes the file
// on the throwing paths too.
std::string read_gzip_or_plain(const std::filesystem::path& path) {
    // gzread passes a file that is not gzipped through as it is.
    const std::unique_ptr<gzFile_s, int (*)(gzFile)> file(gzopen(path.c_str(), "rb"), gzclose);
    if (!file) throw std::runtime_error(path.string() + ": cannot be read");
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        // A negative count means an error and zero the end of the data, so the two must be told
        // apart before appending.
        const int n = gzread(file.get(), buffer, sizeof buffer);
        if (n < 0) throw std::runtime_error(path.string() + ": cannot be read (damaged compressed data)");
        if (n == 0) break;
        text.append(buffer, std::size_t(n));
    }
    return text;
}

// Registers that `from` does not list keep the value already in `state`, unless registers_required
// is set, which makes them an error. The caller therefore fills state.regs beforehand when it
// reads a partial list. Cells are appended in file order, their addresses cut to the address
// space.
void read_state(const json& from, MachineState& state, bool registers_required) {
    const json& regs = from.at("regs");
    for (std::size_t k = 0; k < register_names.size(); ++k) {
        if (regs.contains(register_names[k])) state.regs[k] = regs[register_names[k]].get<std::uint16_t>();
        else if (registers_required) throw std::runtime_error(std::string("register ") + register_names[k] + " missing");
    }
    for (const auto& cell : from.at("ram"))
        state.ram.emplace_back(cell.at(0).get<std::uint32_t>() & platform::address_mask, cell.at(1).get<std::uint8_t>());
}

// The register file's fields in the test files' order.
constexpr std::array<std::uint16_t platform::Registers::*, 14> register_fields = {
    &platform::Registers::ax, &platform::Registers::bx, &platform::Registers::cx, &platform::Registers::dx,
    &platform::Registers::cs, &platform::Registers::ss, &platform::Registers::ds, &platform::Registers::es,
    &platform::Registers::sp, &platform::Registers::bp, &platform::Registers::si, &platform::Registers::di,
    &platform::Registers::ip, &platform::Registers::flags};

// What surrounds the core in a test: ports read as an empty bus, and
// nothing else may happen in one instruction.
class TestHost final : public platform::BareCpuHost {
public:
    // The exception leaves through Cpu::execute and is caught in TestBench::run, where it becomes
    // a difference of that test.
    void host_routine(platform::HostEntryId) override { throw std::runtime_error("a host escape in a test"); }
};

// Pads with zeros to at least `digits` places: hex(10, 4) gives "000A".
std::string hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}
}  // namespace

std::vector<ProcessorTest> read_test_file(const std::filesystem::path& path) {
    json tests;
    try {
        // Only JSON errors are rewrapped here; those of read_gzip_or_plain already name the file.
        tests = json::parse(read_gzip_or_plain(path));
    } catch (const json::exception& e) {
        throw std::runtime_error(path.string() + ": not a test file (" + e.what() + ")");
    }
    std::vector<ProcessorTest> result;
    try {
        for (const auto& t : tests) {
            ProcessorTest test;
            test.number = t.at("test_num").get<int>();
            test.name = t.value("name", "");
            read_state(t.at("initial"), test.initial, true);
            // The final state lists only some registers, so it starts as a copy of the initial
            // ones; this must come before read_state overwrites those listed.
            test.final.regs = test.initial.regs;
            read_state(t.at("final"), test.final, false);
            result.push_back(std::move(test));
        }
    } catch (const std::exception& e) {
        throw std::runtime_error(path.string() + ": not a test file (" + e.what() + ")");
    }
    return result;
}

// The first two characters of the stem are the opcode and the fourth, after the dot, is the key
// under "reg": "80.3" looks up opcodes["80"]["reg"]["3"], while "F5" uses the entry of the opcode
// itself. An opcode, key or mask that is absent gives 0xFFFF, so every bit is compared.
std::uint16_t defined_flags(const std::filesystem::path& metadata, const std::string& stem) {
    std::ifstream in(metadata);
    if (!in) throw std::runtime_error(metadata.string() + ": cannot be read");
    json meta;
    try {
        meta = json::parse(in);
    } catch (const json::exception& e) {
        throw std::runtime_error(metadata.string() + ": not a metadata file (" + e.what() + ")");
    }
    const std::string opcode = stem.substr(0, 2);
    const json& opcodes = meta.at("opcodes");
    if (!opcodes.contains(opcode)) return 0xFFFF;
    const json* entry = &opcodes[opcode];
    if (stem.size() > 3 && entry->contains("reg")) {
        const std::string reg = stem.substr(3, 1);
        if (!(*entry)["reg"].contains(reg)) return 0xFFFF;
        entry = &(*entry)["reg"][reg];
    }
    return entry->value("flags-mask", std::uint16_t(0xFFFF));
}

Outcome TestBench::run(const ProcessorTest& test, std::uint16_t flags_mask) {
    platform::Registers regs;
    for (std::size_t k = 0; k < register_fields.size(); ++k) regs.*register_fields[k] = test.initial.regs[k];
    // Cells are written in file order, so of two with the same address the later one counts.
    for (const auto& [address, value] : test.initial.ram) memory->write8(address, value);

    TestHost host;
    platform::Cpu cpu(*memory, regs, host);
    Outcome outcome;
    try {
        cpu.execute();
    } catch (const std::exception& e) {
        // The run goes on after a failure: the state is still collected for the trace, and the
        // bytes are still cleared at the end.
        outcome.differences.push_back(std::string("the instruction failed: ") + e.what());
    }

    for (std::size_t k = 0; k < register_fields.size(); ++k) outcome.state.regs[k] = regs.*register_fields[k];
    // The set takes each address once, in ascending order, even if it is listed in both states.
    std::set<std::uint32_t> listed;
    for (const auto& cell : test.initial.ram) listed.insert(cell.first);
    for (const auto& cell : test.final.ram) listed.insert(cell.first);
    for (const std::uint32_t address : listed) outcome.state.ram.emplace_back(address, memory->read8(address));

    for (std::size_t k = 0; k < register_fields.size(); ++k) {
        // Index 13 is FLAGS, the only register with bits left out.
        const std::uint16_t mask = k == 13 ? flags_mask : 0xFFFF;
        const std::uint16_t expected = test.final.regs[k] & mask, actual = outcome.state.regs[k] & mask;
        if (expected != actual)
            outcome.differences.push_back(std::string(register_names[k]) + ": expected " + hex(expected, 4) +
                                          ", got " + hex(actual, 4));
    }
    // An instruction that ended in an interrupt pushed FLAGS: its undefined
    // bits are masked in that copy too.
    const auto& f = test.final.regs;
    // An interrupt pushes FLAGS, CS and IP, three words, so SP falls by 6 and FLAGS, pushed first,
    // lies at SP + 4. With SP going from 0100 to 00FA, the copy is at SS:00FE. The casts to 16
    // bits keep this right when SP wraps: from 0002 to FFFC is also 6, and FLAGS then lies at
    // offset 0000.
    const bool interrupted = std::uint16_t(test.initial.regs[8] - f[8]) == 6;
    const std::uint32_t pushed_flags = platform::linear(f[5], std::uint16_t(f[8] + 4));
    for (const auto& [address, expected] : test.final.ram) {
        const std::uint8_t actual = memory->read8(address);
        std::uint8_t byte_mask = 0xFF;
        // The low byte of FLAGS is stored first, so it takes the low half of the mask and the next
        // address the high half.
        if (interrupted && address == pushed_flags) byte_mask = std::uint8_t(flags_mask);
        if (interrupted && address == ((pushed_flags + 1) & platform::address_mask)) byte_mask = std::uint8_t(flags_mask >> 8);
        if ((actual & byte_mask) != (expected & byte_mask))
            outcome.differences.push_back("byte " + hex(address, 5) + ": expected " + hex(expected, 2) + ", got " +
                                          hex(actual, 2));
    }
    // The memory is shared by all tests of the bench, so the listed bytes must not be left for the
    // next one.
    for (const std::uint32_t address : listed) memory->write8(address, 0);
    return outcome;
}

}  // namespace apps::cpu_check

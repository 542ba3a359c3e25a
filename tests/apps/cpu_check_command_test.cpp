// cpu-check on a small test file: a failure names file, test, register or
// byte, expected and actual; --trace writes each test's final state.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/command.hpp"

using test_support::app_command;
using test_support::run_command_line;

namespace {
// nop (passes); mov [bx], al expected to store 12h where the core stores AL = 34h, and inc ax expected to leave 0000h.
constexpr const char* tests = R"([
 {"name": "nop", "bytes": [144], "test_num": 0,
  "initial": {"regs": {"ax": 0, "bx": 16, "cx": 0, "dx": 0, "cs": 0, "ss": 0, "ds": 0, "es": 0, "sp": 256, "bp": 0,
                       "si": 0, "di": 0, "ip": 1024, "flags": 61442}, "ram": [[1024, 144]]},
  "final": {"regs": {"ip": 1025}, "ram": [[1024, 144]]}},
 {"name": "mov [bx], al", "bytes": [136, 7], "test_num": 1,
  "initial": {"regs": {"ax": 52, "bx": 16, "cx": 0, "dx": 0, "cs": 0, "ss": 0, "ds": 0, "es": 0, "sp": 256, "bp": 0,
                       "si": 0, "di": 0, "ip": 1024, "flags": 61442}, "ram": [[1024, 136], [1025, 7], [16, 0]]},
  "final": {"regs": {"ip": 1026, "ax": 0}, "ram": [[16, 18]]}}
])";
}  // namespace

// Runs the program on one test that passes and one made to fail in both a register and a memory
// byte, then on a file that does not exist.
TEST(CpuCheckCommand, ReportsEachDifferenceAndTracesTheFinalStates) {
    const std::string folder = ::testing::TempDir() + "cpu-check-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // command starts.
    std::ofstream(folder + "/88.json") << tests;
    const auto result =
        run_command_line(app_command("cpu-check") + " --trace " + folder + "/trace.jsonl " + folder + "/88.json");
    EXPECT_EQ(result.exit_code, 1);
    // AL is 52, or 34h, and BX is 16, so byte 00010 gets 34h where the test wants 18, or 12h. AX
    // stays 0034 against an expected 0000.
    EXPECT_EQ(result.output,
              "88.json test 1 (mov [bx], al): ax: expected 0000, got 0034; byte 00010: expected 12, got 34;\n"
              "1 passed, 1 failed\n");
    std::ifstream trace(folder + "/trace.jsonl");
    std::stringstream lines;
    lines << trace.rdbuf();
    // The trace holds the state reached, not the one expected: byte 16 is 52, not 18. It gives all
    // registers, though the first test's final state names only ip, and lists memory by rising
    // address, whatever the order in the input.
    EXPECT_EQ(lines.str(),
              R"({"ram":[[1024,144]],"regs":{"ax":0,"bp":0,"bx":16,"cs":0,"cx":0,"di":0,"ds":0,"dx":0,"es":0,)"
              R"("flags":61442,"ip":1025,"si":0,"sp":256,"ss":0},"test_num":0})"
              "\n"
              R"({"ram":[[16,52],[1024,136],[1025,7]],"regs":{"ax":52,"bp":0,"bx":16,"cs":0,"cx":0,"di":0,"ds":0,)"
              R"("dx":0,"es":0,"flags":61442,"ip":1026,"si":0,"sp":256,"ss":0},"test_num":1})"
              "\n");
    // An unreadable file gives the same exit code as a failed test, so only the message tells them
    // apart.
    const auto missing = run_command_line(app_command("cpu-check") + " " + folder + "/nothing.json 2>&1");
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.output, "cpu-check: " + folder + "/nothing.json: cannot be read\n");
    std::filesystem::remove_all(folder);
}

// A program that calls the library before start_program set it up gets the
// library's error report and an end, never a run that does not end.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/com_program.hpp"
#include "support/command.hpp"

namespace fs = std::filesystem;

TEST(LibraryNotSetUp, AServiceCalledWithoutStartProgramEndsTheRunWithAnError) {
    struct Row {
        std::uint8_t service;
        const char* report;
    };
    // The work area is whatever the PSP holds: these walked a channel list that is no list.
    const Row rows[] = {{0x02, "Error 9 "}, {0x13, "Error 242 "}, {0x40, "Error 2 "}, {0x78, "Error 242 "},
                        {0x9C, "Error 11 "}};
    const fs::path drive = fs::temp_directory_path() / ("kt-unset-" + std::to_string(::getpid()));
    fs::create_directories(drive);
    for (const Row& row : rows) {
        test_support::ComProgram()
            .interrupt(0x62)
            .raw(row.service)
            .mov(test_support::ComProgram::ax, 0x4C00)
            .interrupt(0x21)
            .save(drive / "CALL.COM");
        const auto result = test_support::run_command_line("timeout 20 " + test_support::app_command("palmtop") +
                                                           " --headless --transcript - --drive C=" + drive.string() +
                                                           " KTRUN CALL");
        EXPECT_EQ(result.exit_code, 0) << std::hex << int(row.service);
        EXPECT_NE(result.output.find(row.report), std::string::npos) << std::hex << int(row.service) << result.output;
    }
    fs::remove_all(drive);
}

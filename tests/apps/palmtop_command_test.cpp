/*
 * Runs the palmtop and stakulus commands through a shell and checks what a caller sees: the exit
 * code and the text. Each test builds a command line with app_command, hands it to
 * run_command_line and compares the result. Tests that need program files write them into a
 * temporary folder, named with the process number so that parallel runs stay apart, and pass it as
 * a drive. Across these tests 0 stands for a good end, 1 for a run that failed, 2 for a command
 * line that was refused and 124 for the time limit.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "installer/ktrun_image.hpp"
#include "support/command.hpp"

using test_support::app_command;
using test_support::run_command_line;
using test_support::shell_quoted;

// The first KTRUN stays loaded for the second, which still prints its banner before it reports the
// library as there. The refusal leaves the exit code at 0.
TEST(PalmtopCommand, InstallerTwiceShowsTwoBannersAndOneRefusal) {
    const auto result = run_command_line(app_command("palmtop") + " --headless --transcript - KTRUN KTRUN");
    EXPECT_EQ(result.exit_code, 0);
    const std::string banner(installer::banner_text);
    EXPECT_EQ(result.output, banner + banner + "RTL already loaded\r\n");
}

TEST(PalmtopCommand, ScreenDumpIsEightLinesOfFortyCharacters) {
    const auto result = run_command_line(app_command("palmtop") + " --headless --screen - KTRUN");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output,
              std::string(40, ' ') + "\n" + "Portfolio Tessel Resident Lib           \n" +
                  "Rev #1.00a  BASIC run-time library      \n" + std::string(40, ' ') + "\n" +
                  std::string(40, ' ') + "\n" + std::string(40, ' ') + "\n" + std::string(40, ' ') + "\n" +
                  std::string(40, ' ') + "\n");
}

TEST(PalmtopCommand, AMissingFolderFailsWithOneLine) {
    const auto no_folder = run_command_line(app_command("palmtop") + " --headless --drive C=/nonexistent/kt KTRUN 2>&1");
    EXPECT_EQ(no_folder.exit_code, 1);
    EXPECT_EQ(no_folder.output, "palmtop: cannot use /nonexistent/kt as drive C: it is no folder\n");
}

// Each argument is one line typed at the prompt: its first word the program, the rest its tail.
TEST(PalmtopCommand, EachArgumentIsOneCommandLine) {
    const auto drive = std::filesystem::temp_directory_path() / ("kt-drive-" + std::to_string(::getpid()));
    std::filesystem::create_directories(drive);
    std::ofstream(drive / "DATA.TXT") << "not a program";
    const std::string banner(installer::banner_text);
    const std::string bad = "Bad command or file name\r\n";
    struct Case {
        std::string lines;
        int exit_code;
        std::string transcript_start;  // what the console shows first
    };
    // The exit code follows the last line that names a program: STAKULSU KTRUN gives 0, KTRUN
    // STAKULSU gives 1. The single quotes are for the host's shell and keep the backslash and the
    // blanks. In the last row COMMAND$ loses the leading blanks but keeps the lower case.
    const Case cases[] = {
        {"NOSUCH", 1, bad},
        {"KTRUN STAKULSU", 1, banner + bad},  // a typo is no command tail of KTRUN
        {"STAKULSU KTRUN", 0, bad + banner},  // the prompt goes on after a bad command
        {"'C:\\DATA.TXT'", 1, bad},           // a data file is no program
        {"'  KTRUN  '", 0, banner},           // blanks around the name are no part of it
        {"'KTRUN' ''", 0, banner},            // an empty line runs nothing
        {"KTRUN 'ECHO hello world'", 0, banner + "COMMAND$ = \"hello world\"\r\n"},
        {"KTRUN 'ECHO   data.txt'", 0, banner + "COMMAND$ = \"data.txt\"\r\n"},
    };
    for (const Case& c : cases) {
        const auto result = run_command_line(app_command("palmtop") + " --headless --drive C=" + drive.string() +
                                             " --transcript - " + c.lines);
        EXPECT_EQ(result.exit_code, c.exit_code) << c.lines;
        // Only the start is compared, as more may follow it in the transcript.
        EXPECT_EQ(result.output.substr(0, c.transcript_start.size()), c.transcript_start) << c.lines;
    }
    std::filesystem::remove_all(drive);
}

TEST(PalmtopCommand, ADosFunctionNotOfferedEndsTheRunWithOneLine) {
    const auto drive = std::filesystem::temp_directory_path() / ("kt-call-" + std::to_string(::getpid()));
    std::filesystem::create_directories(drive);
    // AX is loaded low byte first, so AH, the DOS function number, gets 5Fh. sizeof counts all
    // five bytes, where a C string would end at the zero.
    const char program[] = {'\xB8', '\x00', '\x5F', '\xCD', '\x21'};  // mov ax,5F00h; int 21h
    std::ofstream(drive / "CALL5F.COM", std::ios::binary).write(program, sizeof program);
    const auto result =
        run_command_line(app_command("palmtop") + " --headless --drive C=" + drive.string() + " CALL5F 2>&1");
    EXPECT_EQ(result.exit_code, 1);
    // 58 characters reach up to the bracket; the segment behind it is left open.
    EXPECT_EQ(result.output.substr(0, 58), "palmtop: machine fault: DOS function 5Fh is not provided (");
    // A .COM program starts at offset 0100h and the mov takes three bytes, so int 21h lies at
    // 0103h.
    EXPECT_EQ(result.output.substr(result.output.size() - 7), ":0103)\n") << "the int 21h behind the mov";
}

TEST(PalmtopCommand, AWrongCommandLineIsOneLineThatPointsToHelp) {
    // --state goes by the last program, so STAKULUS followed by GRAPHICS is refused.
    const struct {
        std::string command, arguments, line;
    } cases[] = {
        {"palmtop", "--keyboard fr KTRUN", "palmtop: --keyboard takes en or de, not fr (try --help)"},
        {"palmtop", "--headless --keys '2{Entr}' KTRUN", "palmtop: --keys: unknown key name {Entr} (try --help)"},
        {"palmtop", "--headless", "palmtop: no program named, such as KTRUN STAKULUS (try --help)"},
        {"palmtop", "--transcript - KTRUN",
         "palmtop: --transcript - would write over the terminal UI; name a file, or add --headless (try --help)"},
        {"stakulus", "--library rom", "stakulus: --library takes card or resident, not rom (try --help)"},
        {"palmtop", "--headless --state /nonexistent/s KTRUN STAKULUS GRAPHICS",
         "palmtop: --state keeps a calculator: the last program must be STAKULUS or STAKUL11 (try --help)"},
        {"stakulus", "--bogus", "stakulus: unknown option --bogus (try --help)"},
    };
    for (const auto& c : cases) {
        const auto result = run_command_line(app_command(c.command) + " " + c.arguments + " 2>&1");
        EXPECT_EQ(result.exit_code, 2) << c.arguments;
        EXPECT_EQ(result.output, c.line + "\n") << c.arguments;
    }
}

// What the help says --library takes is what its error message names.
TEST(PalmtopCommand, LibraryHelpNamesTheValuesTheOptionTakes) {
    const auto help = run_command_line(app_command("stakulus") + " --help");
    EXPECT_NE(help.output.find("--library card|resident"), std::string::npos) << help.output;
}

TEST(PalmtopCommand, TheGraphicsDemonstrationDrawsTextLinesAndACircle) {
    const auto result = run_command_line(app_command("palmtop") + " --headless --screen - KTRUN GRAPHICS");
    EXPECT_EQ(result.exit_code, 0);
    std::vector<std::string> rows;
    std::istringstream dots(result.output);
    for (std::string row; std::getline(dots, row);) rows.push_back(row);
    // In graphics mode the dump has one character for each dot, 64 rows of 240, instead of 8 lines
    // of 40.
    ASSERT_EQ(rows.size(), 64u) << result.output;
    EXPECT_EQ(rows[44], std::string(240, '#')) << "the line across the screen";
    EXPECT_EQ(rows[0].substr(0, 6), ".####.") << "the top of the S of SCREEN";
    // 55 - 7 = 48 is the top row, and columns 197 to 203 are centred on 200, with dots set from
    // 198 to 202.
    EXPECT_EQ(rows[48].substr(197, 7), ".#####.") << "the top of the circle (200, 55), radius 7";
}

TEST(PalmtopCommand, AProgramFileLargerThanMemoryIsRefusedWithoutReadingItWhole) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit below";
#endif
    const auto drive = std::filesystem::temp_directory_path() / ("kt-big-" + std::to_string(::getpid()));
    std::filesystem::create_directories(drive);
    std::ofstream(drive / "BIG.COM").close();
    // 3 GiB; the ull keeps the shift from overflowing an int. resize_file needs a file that
    // exists, hence the empty one first.
    std::filesystem::resize_file(drive / "BIG.COM", 3ull << 30);  // sparse: no room on the host
    // With 1 GiB of address space the run fails unless the file is read only as far as a program can reach.
    const auto result = run_command_line("ulimit -v 1048576; " + app_command("palmtop") + " --headless --drive " +
                                         shell_quoted("C=" + drive.string()) + " 'C:\\BIG.COM' 2>&1");
    EXPECT_EQ(result.exit_code, 1);
    // DOS error 8 means insufficient memory, so the refusal comes from the size, not from a failed
    // read.
    EXPECT_EQ(result.output, "palmtop: cannot start C:\\BIG.COM: DOS error 8\n");
    std::filesystem::remove_all(drive);
}

TEST(PalmtopCommand, TextThatTheHostCannotTakeEndsTheRunWithOneLine) {
    for (const std::string option : {"--screen", "--transcript"}) {
        // /dev/full fails each write with no space left, so the error path runs without a disk
        // being filled.
        const auto result = run_command_line(app_command("palmtop") + " --headless " + option + " /dev/full KTRUN 2>&1");
        EXPECT_EQ(result.exit_code, 1) << option;
        EXPECT_EQ(result.output, "palmtop: cannot write /dev/full: No space left on device\n") << option;
    }
    // The order of the redirections matters: 2>&1 first ties standard error to the captured
    // output, then only standard output goes to /dev/full. Turned round, the message would be lost
    // too.
    const auto to_standard_output =
        run_command_line(app_command("palmtop") + " --headless --screen - KTRUN 2>&1 >/dev/full");
    EXPECT_EQ(to_standard_output.exit_code, 1);
    EXPECT_EQ(to_standard_output.output, "palmtop: cannot write the standard output: No space left on device\n");
}

TEST(PalmtopCommand, AProgramInAnEndlessLoopEndsAtTheTimeLimitWithExitCode124) {
    const std::string folder = ::testing::TempDir() + "endless-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/LOOP.COM", std::ios::binary) << "\xEB\xFE";  // jmp $
    const auto result =
        run_command_line(app_command("palmtop") + " --headless --timeout 0.3 --drive " + shell_quoted("C=" + folder) + " LOOP 2>&1");
    // 124 is also what the timeout command returns, and it differs from the 1 of a failed run, so
    // a script can tell the two apart.
    EXPECT_EQ(result.exit_code, 124);
    EXPECT_EQ(result.output, "palmtop: the run did not end within 0.3 seconds (--timeout)\n");
    // 0 is refused as a wrong command line; it does not mean no limit.
    const auto bad = run_command_line(app_command("palmtop") + " --headless --timeout 0 KTRUN 2>/dev/null");
    EXPECT_EQ(bad.exit_code, 2);
    std::filesystem::remove_all(folder);
}

// The ktbc command as a user's shell runs it: what it writes, what it
// prints, and its exit code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "compiled_run.hpp"

namespace {

namespace fs = std::filesystem;

// Runs the built command through a shell, in a folder of its own for each case, and judges it from
// outside by exit code, captured text and the presence of P.COM. The cases fix a scheme for the
// exit code: 0 when the program compiles, even with warnings, 1 when the source cannot be read or
// has errors, 2 when the command line itself is wrong. A second test covers --run, where the words
// after the source are divided between the palmtop and the program.
struct Case {
    const char* what;
    const char* source;  // written as P.BAS; nullptr: no file
    const char* arguments;
    int exit_code;
    const char* output;  // what standard output and standard error hold together (a part of it)
    bool writes_program;
};

TEST(KtbcCommand, CompilesReportsAndRefuses) {
    const Case cases[] = {
        {"a program is written beside the source", "10 PRINT 1\n", "P.BAS", 0, "", true},
        {"every error, nothing written", "10 PRINT X$ + 1\n20 GOTO 99\n", "P.BAS", 1,
         "P.BAS:1:10: error: type mismatch: a number is needed here\nP.BAS:1:10: warning: variable X$ is used before "
         "it is set\nP.BAS:2:9: error: no line 99\n",
         false},
        {"warnings alone write the program", "10 PRINT Y\n", "P.BAS", 0,
         "P.BAS:1:10: warning: variable Y! is used before it is set", true},
        {"a file that is not there", nullptr, "P.BAS", 1, "ktbc: cannot read P.BAS\n", false},
        {"a folder is no program", nullptr, ".", 1, "ktbc: cannot read .: it is a folder\n", false},
        {"no program", nullptr, "", 2, "ktbc: no program given\n", false},
        {"a stack too small", "10 END\n", "--stack 100 P.BAS", 2, "--stack takes a number of bytes from 512", false},
        {"an unknown option", "10 END\n", "--fast P.BAS", 2, "ktbc: unknown option --fast\n", false},
        {"--run and -o together", "10 END\n", "--run P.BAS -o X.COM", 2, "", false},
    };
    for (const Case& c : cases) {
        corpus::RunFolder folder;
        // The temporary stream closes at the end of this statement, so the source is complete on
        // disk before the command starts.
        if (c.source) std::ofstream(folder.path() / "P.BAS") << c.source;
        // Changing into the folder lets the messages name plain P.BAS instead of a temporary path.
        // The arguments go in unquoted so that the shell splits them into words.
        const auto result = test_support::run_command_line("cd " + corpus::quoted(folder.path().string()) + " && " +
                                                           test_support::app_path("ktbc") + " " + c.arguments + " 2>&1");
        EXPECT_EQ(result.exit_code, c.exit_code) << c.what;
        // An empty expected text is found at position 0 of any output, so such rows test just the
        // exit code and the file.
        EXPECT_NE(result.output.find(c.output), std::string::npos) << c.what << ": " << result.output;
        EXPECT_EQ(fs::exists(folder.path() / "P.COM"), c.writes_program) << c.what;
    }
}

TEST(KtbcCommand, RunPassesTheCommandTailAndPalmtopOptions) {
    corpus::RunFolder folder;
    std::ofstream(folder.path() / "TAIL.BAS") << "10 PRINT \"[\"; COMMAND$; \"]\"\n";
    // The palmtop options after TAIL.BAS must be taken out of the tail: COMMAND$ has to hold "one
    // two" alone, and the brackets the program prints would expose a stray blank or a leftover
    // option.
    const auto result = test_support::run_command_line(
        "cd " + corpus::quoted(folder.path().string()) + " && " + test_support::app_path("ktbc") +
        " --run TAIL.BAS --headless --transcript - one two 2>&1");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.output.find("[one two]"), std::string::npos) << result.output;
    EXPECT_FALSE(fs::exists(folder.path() / "TAIL.COM")) << "--run writes no program beside the source";
}

}  // namespace

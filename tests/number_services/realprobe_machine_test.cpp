// realprobe on the machine: each request from a fresh run state, so errors
// in a row are each trapped and nothing a request leaves (status, strings,
// string space) reaches the next; texts of any length reach the services.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/command.hpp"

namespace {

// Runs realprobe once over all the requests, one per line, and returns its output lines. Input
// goes through a file, so the test never has to write to the process while reading from it. The
// process id in the name keeps test processes that run side by side from sharing the file.
std::vector<std::string> realprobe(const std::vector<std::string>& requests) {
    const std::filesystem::path input =
        std::filesystem::temp_directory_path() / ("realprobe-machine-" + std::to_string(::getpid()));
    {
        // The enclosing block closes the stream, which flushes the requests to disk before the
        // command opens the file.
        std::ofstream out(input, std::ios::binary);
        for (const std::string& line : requests) out << line << '\n';
    }
    std::vector<std::string> answers;
    const std::string command = test_support::app_command("realprobe") + " < " + test_support::shell_quoted(input.string());
    // If the pipe can't be opened, the answers stay empty and the size check in expect_answers
    // reports it.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::string line;
        // An int, so that EOF stays distinct from a byte FFh.
        for (int c; (c = std::fgetc(pipe)) != EOF;) {
            if (c != '\n') {
                line += char(c);
                continue;
            }
            // An answer counts only once its newline arrives; output cut off in mid-line leaves
            // the list one short.
            answers.push_back(line);
            line.clear();
        }
        EXPECT_EQ(pclose(pipe), 0);
    }
    std::filesystem::remove(input);
    return answers;
}

void expect_answers(const std::vector<std::pair<std::string, std::string>>& cases) {
    std::vector<std::string> requests;
    for (const auto& c : cases) requests.push_back(c.first);
    const std::vector<std::string> answers = realprobe(requests);
    // Must stop the function here, since the loop below indexes answers by the position in cases.
    ASSERT_EQ(answers.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(answers[i], cases[i].second) << "request " << i + 1 << ": " << cases[i].first.substr(0, 60);
    }
}

TEST(RealprobeOnTheMachine, ErrorsInARowAreEachTrappedAndLeaveNothingBehind) {
    // Three different errors come first, then a plain negation that must show status 0. 40E0... is
    // 32768, one above the largest integer, and 40F0... is 65536, one above HEX$'s range. The
    // final FF shows that a string result still works after a failed one.
    expect_answers({
        {"fp_div_rev 0000000000000000 3FF0000000000000", "fac=7FF0000000000000 status=4 error=11"},
        {"fp_log 0000000000000000", "fac=FFF0000000000000 status=2 error=5"},
        {"pop_int 40E0000000000000", "ax=- error=6"},
        {"fp_neg 3FF0000000000000", "fac=BFF0000000000000 status=0 error=0"},
        {"hex 40F0000000000000", "text=- error=6"},
        {"hex 406FE00000000000", "text=\"FF\" error=0"},
    });
}

TEST(RealprobeOnTheMachine, TheStringStackAndTheStringSpaceStartEmptyEachTime) {
    const std::string long_text(250, 'x');  // PRINT USING pieces fit line_buffer's 256 bytes
    std::vector<std::pair<std::string, std::string>> cases;
    // more results than the string stack holds, and more bytes than the string space
    for (int k = 0; k < 40; ++k) cases.push_back({"str 3FF0000000000000", "text=\" 1\" error=0"});
    // 300 texts of 250 bytes make 75000 bytes, more than a 64 KB segment could hold if they piled
    // up.
    for (int k = 0; k < 300; ++k) {
        cases.push_back({"using_str \"&\" \"" + long_text + "\"", "text=\"" + long_text + "\" error=0"});
    }
    expect_answers(cases);
}

TEST(RealprobeOnTheMachine, LongTextsReachTheServicesWhole) {
    // The prefix is 44 characters long. In the second request the C++ escapes leave doubled
    // backslashes, and the field they enclose is four characters wide, so abcdef is cut to abcd.
    const std::string prefix = "a literal text that is longer than scratch: ";
    expect_answers({
        {"using \"" + prefix + "##.#\" 400C000000000000", "text=\"" + prefix + " 3.5\" error=0"},
        {"using_str \"" + prefix + "\\\\  \\\\\" \"abcdef\"", "text=\"" + prefix + "abcd\" error=0"},
        {"val \"                                        -12.5\"", "fac=C029000000000000 status=0 error=0"},
        {"val \"\"", "fac=0000000000000000 status=0 error=0"},
    });
}

}  // namespace

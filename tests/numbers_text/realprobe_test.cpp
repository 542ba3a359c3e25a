// The probe protocol as realprobe speaks it: echoed lines, unreadable
// requests, operand forms, text escapes and the command-line options.
#include <gtest/gtest.h>

#include "probe_runner.hpp"

namespace {

using numbers_text_test::run_realprobe;

struct ProtocolCase {
    std::string input;
    std::string output;
};

// All requests go to one process, so an unreadable one must neither stop the lines after it nor
// change the exit status.
TEST(Realprobe, AnswersLineByLine) {
    // 0.5 + 0.2 ends in a tie, which goes away from zero to ...667. push_int takes 65535 as the
    // 16-bit pattern of -1, while 65536 no longer fits. pop_int brings 32767.4 to 32767 but
    // answers 32768 with "-" and error 6. Comparing with a NaN sets both flags, and -0 has the
    // sign -1. In texts, \x23 is read as #, and the backslash of \q stays a character of its own,
    // so it is written back doubled.
    const ProtocolCase cases[] = {
        {"", ""},
        {"# a comment is echoed", "# a comment is echoed"},
        {"fp_add 3fe0000000000000 3FC999999999999a", "fac=3FE6666666666667 status=0 error=0"},
        {"fp_div 4022333333333333 4005999999999999A", "bad request"},
        {"fp_neg 3FF0000000000000 3FF0000000000000", "bad request"},
        {"fp_neg", "bad request"},
        {"fp_frobnicate 3FF0000000000000", "bad request"},
        {"push_single 3f800000", "fac=3FF0000000000000 status=0 error=0"},
        {"push_single 3F80000", "bad request"},
        {"push_int -32768", "fac=C0E0000000000000 status=0 error=0"},
        {"push_int 65535", "fac=BFF0000000000000 status=0 error=0"},
        {"push_int 65536", "bad request"},
        {"pop_int 40DFFFD99999999A", "ax=32767 error=0"},
        {"pop_int 40E0000000000000", "ax=- error=6"},
        {"pop_long 40FE240800000000", "dxax=123456 error=0"},
        {"store_single 3FF0000000000000", "single=3F800000 error=0"},
        {"fp_compare 3FF0000000000000 FFFFFFFFFFFFFFFF", "zf=1 cf=1 error=0"},
        {"str_digits 16 7FF0000000000000", "text=- error=6"},
        {"fp_sgn 8000000000000000", "ax=-1 error=0"},
        {"randomize 7FF0000000000000", "error=0"},
        {"val \"  1.5\"", "fac=3FF8000000000000 status=0 error=0"},
        {"val \"1.5", "bad request"},
        {"val \"1\"x", "bad request"},
        // escapes in both directions: \\, \", \xHH and a backslash that starts none
        {"using_str \"&\" \"a\\\\b\\\"c\\x01\\xFF\\q\"", "text=\"a\\\\b\\\"c\\x01\\xFF\\\\q\" error=0"},
        {"using \"\\x23.#\" 3FF8000000000000", "text=\"1.5\" error=0"},
    };
    std::vector<std::string> input;
    for (const ProtocolCase& c : cases) input.push_back(c.input);
    const auto run = run_realprobe("", input);
    EXPECT_EQ(run.exit_status, 0);
    // This has to stop the test on a mismatch, because the loop below indexes the output by case.
    ASSERT_EQ(run.output.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(run.output[i], cases[i].output) << cases[i].input;
}

TEST(Realprobe, OptionsForHelpAndVersion) {
    // The vector type is spelled out because a bare {} would fit both overloads of run_realprobe.
    const auto help = run_realprobe("--help", std::vector<std::string>{});
    EXPECT_EQ(help.exit_status, 0);
    ASSERT_FALSE(help.output.empty());
    // rfind with position 0 can match only at the start, so a result of 0 means the line begins
    // with this text.
    EXPECT_EQ(help.output[0].rfind("usage: realprobe", 0), 0u);
    const auto version = run_realprobe("--version", std::vector<std::string>{});
    EXPECT_EQ(version.exit_status, 0);
    ASSERT_EQ(version.output.size(), 1u);
    EXPECT_EQ(version.output[0].rfind("realprobe ", 0), 0u);
    // The shell takes the redirection, which keeps the error output out of the test log; realprobe
    // sees just the unknown option and must exit with 2.
    EXPECT_EQ(run_realprobe("--frobnicate 2>/dev/null", std::vector<std::string>{}).exit_status, 2);
}

}  // namespace

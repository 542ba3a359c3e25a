// The transcript logs what the programs print once: the same text printed
// again and again at one place while a program waits is one entry.
#include "apps/front_end/transcript.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/command.hpp"
#include "support/tmux.hpp"

namespace {
struct Print {
    int row, column;
    std::string text;  // ASCII; "\r\n" as control characters
    bool after_a_key = false;  // printed in a new wait for a key
};

// Prints each text at its place as the console would, with a key wait after each.
std::string transcript_of(const std::vector<Print>& prints) {
    std::string logged;
    apps::Transcript transcript([&](std::string_view text) { logged += text; });
    for (const Print& print : prints) {
        platform::CursorPosition cursor{std::uint8_t(print.row), std::uint8_t(print.column)};
        for (const char code : print.text) {
            if (code == '\r') cursor.column = 0;
            else if (code == '\n') cursor.row = std::uint8_t(cursor.row + 1);
            else cursor.column = std::uint8_t(cursor.column + 1);
            transcript.receive(std::uint8_t(code), cursor);
        }
        if (print.after_a_key) transcript.new_wait();
        transcript.flush();
    }
    return logged;
}
}  // namespace

TEST(Transcript, SameTextAtOnePlaceIsLoggedOnceUntilTheProgramPrintsElsewhere) {
    const struct {
        const char* what;
        std::vector<Print> prints;
        std::string logged;
    } cases[] = {
        {"a blinking entry", {{4, 0, "12#"}, {4, 0, "12#"}, {4, 0, "12 "}, {4, 0, "12#"}, {4, 0, "12 "}}, "12#12 "},
        {"a longer entry is new", {{4, 0, "1#"}, {4, 0, "1#"}, {4, 0, "12#"}, {4, 0, "12#"}}, "1#12#"},
        {"printed elsewhere in between", {{4, 0, "1#"}, {1, 6, "+"}, {4, 0, "1#"}}, "1#+1#"},
        {"lines of text", {{0, 0, "ab\r\n"}, {1, 0, "ab\r\n"}}, "ab\r\nab\r\n"},
        {"one print in two places", {{2, 0, "x"}, {5, 3, "x"}}, "xx"},
        {"the same again after a key", {{4, 0, "1#"}, {4, 0, "1#"}, {4, 0, "1#", true}}, "1#1#"},
    };
    for (const auto& c : cases) EXPECT_EQ(transcript_of(c.prints), c.logged) << c.what;
}

TEST(Transcript, TheCalculatorsBlinkingEntryIsLoggedOnceInTheTerminalUi) {
    if (!test_support::tmux_present()) GTEST_SKIP() << "tmux is not installed";
    const std::string file = ::testing::TempDir() + "kt-transcript-" + std::to_string(::getpid()) + ".txt";
    {
        test_support::Tmux tmux(test_support::app_command("stakulus") + " --transcript " + file + "; echo exited=$?; sleep 5");
        ASSERT_TRUE(tmux.wait_for("press a key to go on")) << tmux.screen();
        tmux.keys("Tab Tab 4 2");
        ASSERT_TRUE(tmux.wait_for("42")) << tmux.screen();
        tmux.wait_for("never shown", 60);  // the cursor blinks a few times
        tmux.keys("C-]");
        ASSERT_TRUE(tmux.wait_for("exited=0")) << tmux.screen();
    }
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    std::remove(file.c_str());
    const std::string logged = text.str();
    for (const std::string entry : {"42░", "42 "}) {
        const auto first = logged.find(entry);
        ASSERT_NE(first, std::string::npos) << entry << " in\n" << logged;
        EXPECT_EQ(logged.find(entry, first + 1), std::string::npos) << entry << " logged again in\n" << logged;
    }
}

// Without a terminal, or with a terminal type nobody knows, the terminal UI
// refuses in one line and exit code 2 instead of spinning or drawing garbage.
#include <gtest/gtest.h>

#include <string>

#include "support/command.hpp"
#include "support/tmux.hpp"

using test_support::app_command;
using test_support::run_command_line;
using test_support::Tmux;
using test_support::tmux_present;

TEST(MissingTerminal, StandardInputNoTerminalIsRefusedNamingHeadless) {
    const struct {
        // palmtop gets a program name because without one it is refused for another reason, with
        // the same exit code 2.
        std::string name, arguments;
    } commands[] = {{"stakulus", ""}, {"palmtop", " KTRUN"}};
    for (const auto& [name, arguments] : commands) {
        // The pipe replaces standard input, and its exit code is that of the last command, the
        // app.
        const auto result = run_command_line("echo 1 | " + app_command(name) + arguments + " 2>&1");
        EXPECT_EQ(result.exit_code, 2) << name;
        EXPECT_EQ(result.output, name + ": the terminal UI needs a terminal on standard input and output; use "
                                        "--headless without one\n")
            << name;
    }
}

TEST(MissingTerminal, UnsetOrUnknownTermIsOneLineOfOurOwn) {
    if (!tmux_present()) GTEST_SKIP() << "tmux is not installed";
    const struct {
        std::string environment, line;
    } cases[] = {
        {"env -u TERM", "stakulus: TERM is not set; set it to the terminal's type, or use --headless"},
        {"env TERM=no-such-terminal",
         "stakulus: the terminal type no-such-terminal is unknown here; set TERM to a known type (such as "
         "xterm), or use --headless"},
    };
    for (const auto& c : cases) {
        // 200 columns, as the longer message has about 120 characters and would wrap at a usual
        // width of 80, which would spoil the comparison of lines[0].
        Tmux tmux(c.environment + " " + app_command("stakulus") + "; echo exited=$?; sleep 5", 200, 10);
        ASSERT_TRUE(tmux.wait_for("exited=")) << tmux.screen();
        const auto lines = tmux.screen_lines();
        ASSERT_GE(lines.size(), 2u) << tmux.screen();
        // The message has to be on the first line with the exit code right below it, so no further
        // text, such as one from curses, can slip in.
        EXPECT_EQ(lines[0], c.line) << c.environment;
        EXPECT_EQ(lines[1], "exited=2") << c.environment;
    }
}

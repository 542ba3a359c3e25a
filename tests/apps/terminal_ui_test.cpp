// Drives the terminal UI in tmux as a person would: start it, look, type, leave.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/command.hpp"
#include "support/tmux.hpp"

using test_support::app_command;
using test_support::run_command_line;
using test_support::shell_quoted;
using test_support::Tmux;
using test_support::tmux_present;


TEST(TerminalUi, ShowsTheScreenInAFrameWithTheLegendAndEndsOnAKey) {
    if (!tmux_present()) GTEST_SKIP() << "tmux is not installed";
    // The echo shows the exit code once the UI is gone, and the sleep keeps the session open long
    // enough to read it.
    Tmux tmux(app_command("palmtop") + " KTRUN; echo exited=$?; sleep 5");
    ASSERT_TRUE(tmux.wait_for("Press a key")) << tmux.screen();
    const std::string screen = tmux.screen();
    EXPECT_NE(screen.find("║Portfolio Tessel Resident Lib           ║"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Ctrl-]  leave the emulator"), std::string::npos) << screen;
    tmux.keys("x");
    EXPECT_TRUE(tmux.wait_for("exited=0")) << tmux.screen();
}

TEST(TerminalUi, TooSmallTerminalIsToldSoAndAKeyStillLeaves) {
    if (!tmux_present()) GTEST_SKIP() << "tmux is not installed";
    // 36x8 is below the needed 42x11 both ways; 42 is the forty characters of a line plus the two
    // sides of the frame.
    Tmux tmux(app_command("palmtop") + " KTRUN; echo exited=$?; sleep 5", 36, 8);
    ASSERT_TRUE(tmux.wait_for("too small")) << tmux.screen();
    std::string joined;  // the message as wrapped at the terminal's 36 columns
    // A line shorter than 36 ended at a blank that the wrap swallowed, so a blank is put back; a
    // full line runs straight on into the next.
    for (const std::string& line : tmux.screen_lines()) joined += line.size() < 36 ? line + " " : line;
    EXPECT_NE(joined.find("screen: it needs 42x11. Enlarge it, or press Ctrl-] to leave."), std::string::npos)
        << tmux.screen();
    tmux.keys("C-]");
    EXPECT_TRUE(tmux.wait_for("exited=0")) << tmux.screen();
}

TEST(TerminalUi, CalculatorTakesPcKeysAndTheLeaveKeyEndsAWaitingProgram) {
    if (!tmux_present()) GTEST_SKIP() << "tmux is not installed";
    Tmux tmux(app_command("stakulus") + "; echo exited=$?; sleep 5");
    ASSERT_TRUE(tmux.wait_for("press a key to go on")) << tmux.screen();
    tmux.keys("Tab Tab 1 2 . 5 Enter 3 0 '*'");
    // 12.5 * 30 = 375, and z then makes 375 * 375 = 140625.
    ASSERT_TRUE(tmux.wait_for("375│1│")) << tmux.screen();
    tmux.keys("z");  // on a PC keyboard z squares, whatever the palmtop's layout made of it
    ASSERT_TRUE(tmux.wait_for("140625│1│")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("] π"), std::string::npos) << "the legend tells how to reach pi";
    tmux.keys("C-]");
    EXPECT_TRUE(tmux.wait_for("exited=0")) << tmux.screen();
}

TEST(TerminalUi, ADumpWaitsUntilTheTerminalIsGivenBack) {
    if (!tmux_present()) GTEST_SKIP() << "tmux is not installed";
    // The keys given by --keys are typed first, and the UI then stays open until Ctrl-], so the
    // dump is made while the UI still owns the terminal.
    Tmux tmux(app_command("stakulus") + " --keys \"  2{Enter}{dump}\"; echo exited=$?; sleep 5");
    ASSERT_TRUE(tmux.wait_for("2│1│")) << tmux.screen();
    tmux.keys("C-]");
    ASSERT_TRUE(tmux.wait_for("exited=0")) << tmux.screen();
    const std::vector<std::string> lines = tmux.screen_lines();
    ASSERT_GE(lines.size(), 9u) << tmux.screen();
    EXPECT_EQ(lines[0], " DEGREE │              │5│             0") << tmux.screen();
    EXPECT_EQ(lines[4], "                      2│1│             0") << tmux.screen();
    EXPECT_EQ(lines[8], "exited=0") << tmux.screen();
}

TEST(TerminalUi, TheLeaveKeyEndsAProgramThatNeverLooksForAKey) {
    if (!tmux_present()) GTEST_SKIP() << "tmux is not installed";
    const std::string folder = ::testing::TempDir() + "busy-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/LOOP.COM", std::ios::binary) << "\xEB\xFE";  // jmp $
    Tmux tmux(app_command("palmtop") + " --drive " + shell_quoted("C=" + folder) + " LOOP; echo exited=$?; sleep 5");
    // LOOP prints nothing, so the legend is the sign that the UI is up.
    ASSERT_TRUE(tmux.wait_for("Ctrl-]")) << tmux.screen();
    // Taken before the key is sent, so the one-second limit below also covers the time tmux needs
    // to deliver it and to show the result.
    const auto pressed = std::chrono::steady_clock::now();
    // LOOP never asks for a key, so the emulator itself has to notice Ctrl-] while the loop runs.
    tmux.keys("C-]");
    EXPECT_TRUE(tmux.wait_for("exited=0")) << tmux.screen();
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(1));
    std::filesystem::remove_all(folder);
}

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

using test_support::app_path;
using test_support::run_command_line;

namespace {
class Tmux {
public:
    explicit Tmux(const std::string& command, int width = 100, int height = 24)
        : socket_("kt-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++)) {
        run("new-session -d -x " + std::to_string(width) + " -y " + std::to_string(height) + " '" + command + "'");
    }
    ~Tmux() { run("kill-server"); }
    std::string screen() { return run("capture-pane -p").output; }
    std::vector<std::string> screen_lines() {
        std::vector<std::string> lines;
        std::istringstream text(screen());
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    }
    void keys(const std::string& keys) { run("send-keys " + keys); }
    // Waits until the screen shows `text`, for at most two seconds.
    bool wait_for(const std::string& text) {
        for (int i = 0; i < 100; ++i) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

private:
    test_support::CommandResult run(const std::string& arguments) {
        return run_command_line("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
    }
    static inline int counter_ = 0;
    std::string socket_;
};

bool tmux_present() { return run_command_line("command -v tmux >/dev/null").exit_code == 0; }
}  // namespace

TEST(TerminalUi, ShowsTheScreenInAFrameWithTheLegendAndEndsOnAKey) {
    if (!tmux_present()) GTEST_SKIP() << "tmux is not installed";
    Tmux tmux(app_path("palmtop") + " KTRUN; echo exited=$?; sleep 5");
    ASSERT_TRUE(tmux.wait_for("Press a key")) << tmux.screen();
    const std::string screen = tmux.screen();
    EXPECT_NE(screen.find("║Portfolio Tessel Resident Lib           ║"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Ctrl-]  leave the emulator"), std::string::npos) << screen;
    tmux.keys("x");
    EXPECT_TRUE(tmux.wait_for("exited=0")) << tmux.screen();
}

TEST(TerminalUi, TooSmallTerminalIsToldSoAndAKeyStillLeaves) {
    if (!tmux_present()) GTEST_SKIP() << "tmux is not installed";
    Tmux tmux(app_path("palmtop") + " KTRUN; echo exited=$?; sleep 5", 36, 8);
    ASSERT_TRUE(tmux.wait_for("too small")) << tmux.screen();
    std::string joined;  // the message as wrapped at the terminal's 36 columns
    for (const std::string& line : tmux.screen_lines()) joined += line.size() < 36 ? line + " " : line;
    EXPECT_NE(joined.find("screen: it needs 42x11. Enlarge it, or press Ctrl-] to leave."), std::string::npos)
        << tmux.screen();
    tmux.keys("C-]");
    EXPECT_TRUE(tmux.wait_for("exited=0")) << tmux.screen();
}

TEST(TerminalUi, CalculatorTakesPcKeysAndTheLeaveKeyEndsAWaitingProgram) {
    if (!tmux_present()) GTEST_SKIP() << "tmux is not installed";
    Tmux tmux(app_path("stakulus") + "; echo exited=$?; sleep 5");
    ASSERT_TRUE(tmux.wait_for("press a key to go on")) << tmux.screen();
    tmux.keys("Tab Tab 1 2 . 5 Enter 3 0 '*'");
    ASSERT_TRUE(tmux.wait_for("375│1│")) << tmux.screen();
    tmux.keys("z");  // on a PC keyboard z squares, whatever the palmtop's layout made of it
    ASSERT_TRUE(tmux.wait_for("140625│1│")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("]  pi"), std::string::npos) << "the legend tells how to reach pi";
    tmux.keys("C-]");
    EXPECT_TRUE(tmux.wait_for("exited=0")) << tmux.screen();
}

TEST(TerminalUi, ADumpWaitsUntilTheTerminalIsGivenBack) {
    if (!tmux_present()) GTEST_SKIP() << "tmux is not installed";
    Tmux tmux(app_path("stakulus") + " --keys \"  2{Enter}{dump}\"; echo exited=$?; sleep 5");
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
    Tmux tmux(app_path("palmtop") + " --drive C=" + folder + " LOOP; echo exited=$?; sleep 5");
    ASSERT_TRUE(tmux.wait_for("Ctrl-]")) << tmux.screen();
    const auto pressed = std::chrono::steady_clock::now();
    tmux.keys("C-]");
    EXPECT_TRUE(tmux.wait_for("exited=0")) << tmux.screen();
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(1));
    std::filesystem::remove_all(folder);
}

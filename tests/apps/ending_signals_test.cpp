// SIGTERM and SIGHUP (a closed terminal window) give the terminal back and
// remove drive C:'s temporary folder before the command ends by the signal.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/command.hpp"
#include "support/tmux.hpp"

using test_support::app_command;
using test_support::Tmux;
using test_support::tmux_present;

TEST(EndingSignals, TerminalRestoredAndTemporaryDriveRemoved) {
    if (!tmux_present()) GTEST_SKIP() << "tmux is not installed";
    const struct {
        int signal_number;
        std::string keys;  // before the signal: none (the info screen's wait) or into the key loop
        std::string status;
    } cases[] = {{SIGTERM, "", "exited=143"}, {SIGHUP, "", "exited=129"}, {SIGTERM, "Tab Tab 4", "exited=143"}};
    for (const auto& c : cases) {
        const auto temp = std::filesystem::path(::testing::TempDir()) / ("kt-signal-" + std::to_string(::getpid()));
        std::filesystem::create_directories(temp);
        const auto pid_file = temp / "pid";
        // The shell writes its process number and becomes the command.
        Tmux tmux("mkdir -p " + (temp / "tmp").string() + "; TMPDIR=" + (temp / "tmp").string() +
                  " sh -c \"echo \\$\\$ >" + pid_file.string() + "; exec " + app_command("stakulus") +
                  "\"; status=$?; echo $(ls " + (temp / "tmp").string() + " | wc -l) left, exited=$status; sleep 5");
        ASSERT_TRUE(tmux.wait_for("press a key to go on")) << tmux.screen();
        if (!c.keys.empty()) {
            tmux.keys(c.keys);
            ASSERT_TRUE(tmux.wait_for("4░")) << tmux.screen();
        }
        EXPECT_FALSE(std::filesystem::is_empty(temp / "tmp")) << "drive C: is a temporary folder";
        pid_t pid = 0;
        std::ifstream(pid_file) >> pid;
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid, c.signal_number), 0);
        EXPECT_TRUE(tmux.wait_for("0 left, " + c.status)) << "signal " << c.signal_number << "\n" << tmux.screen();
        EXPECT_EQ(tmux.screen().find("║"), std::string::npos) << "the terminal is given back\n" << tmux.screen();
        std::filesystem::remove_all(temp);
    }
}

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
using test_support::shell_quoted;
using test_support::Tmux;
using test_support::tmux_present;

TEST(EndingSignals, TerminalRestoredAndTemporaryDriveRemoved) {
    if (!tmux_present()) GTEST_SKIP() << "tmux is not installed";
    const auto temp = std::filesystem::path(::testing::TempDir()) / ("kt-signal-" + std::to_string(::getpid()));
    const auto card = temp / "card";
    std::filesystem::create_directories(card);
    std::ofstream(card / "LOOP.COM", std::ios::binary) << "\xEB\xFE";  // jmp $: never looks at the keyboard
    const std::string stakulus = app_command("stakulus");
    const std::string busy = app_command("palmtop") + " --card " + shell_quoted(card.string()) + " 'A:\\LOOP.COM'";
    // A shell reports a process killed by a signal as 128 plus the signal number, so SIGTERM (15)
    // gives 143 and SIGHUP (1) gives 129; a plain exit after the clean-up would not match.
    const struct {
        int signal_number;
        std::string command, ready, keys, keys_shown, status;
    } cases[] = {
        {SIGTERM, stakulus, "press a key to go on", "", "", "exited=143"},  // waiting for a key
        {SIGHUP, stakulus, "press a key to go on", "", "", "exited=129"},
        {SIGTERM, stakulus, "press a key to go on", "Tab Tab 4", "4░", "exited=143"},  // polling in the key loop
        {SIGTERM, busy, "╚", "", "", "exited=143"},
    };
    for (const auto& c : cases) {
        const auto tmp = temp / "tmp";
        std::filesystem::create_directories(tmp);
        // Kept beside tmp, not in it, or the file would count in the emptiness check and in the
        // number of entries left.
        const auto pid_file = temp / "pid";
        // The shell writes its process number and becomes the command.
        Tmux tmux("TMPDIR=" + shell_quoted(tmp.string()) + " sh -c " +
                  shell_quoted("echo $$ >" + shell_quoted(pid_file.string()) + "; exec " + c.command) +
                  "; status=$?; echo $(ls " + shell_quoted(tmp.string()) + " | wc -l) left, exited=$status; sleep 5");
        // The number is written before exec, so once the program's own text shows, the pid file is
        // complete and names the program itself, not a shell around it.
        ASSERT_TRUE(tmux.wait_for(c.ready)) << tmux.screen();
        if (!c.keys.empty()) {
            tmux.keys(c.keys);
            ASSERT_TRUE(tmux.wait_for(c.keys_shown)) << tmux.screen();
        }
        // Without a folder here first, the count of 0 afterwards would prove nothing.
        EXPECT_FALSE(std::filesystem::is_empty(tmp)) << "drive C: is a temporary folder";
        pid_t pid = 0;
        std::ifstream(pid_file) >> pid;
        // If the file cannot be read, pid stays 0, and kill with 0 would signal the test's own
        // process group.
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid, c.signal_number), 0);
        // The outer shell counts what is left only after the command has ended, so one line tells
        // of both the clean-up and the status.
        EXPECT_TRUE(tmux.wait_for("0 left, " + c.status)) << "signal " << c.signal_number << "\n" << tmux.screen();
        EXPECT_EQ(tmux.screen().find("║"), std::string::npos) << "the terminal is given back\n" << tmux.screen();
        std::filesystem::remove_all(tmp);
    }
    std::filesystem::remove_all(temp);
}

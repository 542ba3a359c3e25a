// The numeric keypad types what it shows whatever the terminal type, and Esc
// alone still opens the calculator's menu at once.
#include <gtest/gtest.h>

#include <string>

#include "support/command.hpp"
#include "support/tmux.hpp"

using test_support::app_command;
using test_support::Tmux;
using test_support::tmux_present;

TEST(Keypad, TypesWhatItShowsOnEveryTerminalType) {
    if (!tmux_present()) GTEST_SKIP() << "tmux is not installed";
    for (const std::string type : {"xterm", "screen", "tmux-256color"}) {
        Tmux tmux("TERM=" + type + " " + app_command("stakulus") + "; sleep 5");
        ASSERT_TRUE(tmux.wait_for("press a key to go on")) << type << "\n" << tmux.screen();
        tmux.keys("Tab Tab KP1 KP2 KP. KP5 KPEnter KP3 KP0 KP* KP7 KP/ KP4 KP6 KP8 KP9 KP+ KP2 KP-");
        // 12.5 * 30 / 7 + 4689 - 2
        EXPECT_TRUE(tmux.wait_for("4740.57142857143│1│")) << type << "\n" << tmux.screen();
    }
}

TEST(Keypad, EscAloneOpensTheMenuAtOnce) {
    if (!tmux_present()) GTEST_SKIP() << "tmux is not installed";
    // curses would wait ESCDELAY for the rest of a sequence: twenty seconds here, unless the UI sets
    // its own brief wait, so the test tells the two apart however loaded the machine is.
    Tmux tmux("ESCDELAY=20000 " + app_command("stakulus") + "; sleep 5");
    ASSERT_TRUE(tmux.wait_for("press a key to go on")) << tmux.screen();
    tmux.keys("Tab Tab");
    ASSERT_TRUE(tmux.wait_for("Normal layer")) << tmux.screen();
    tmux.keys("Escape");
    EXPECT_TRUE(tmux.wait_for("Save status", 250)) << tmux.screen();
}

// The calculator's legend and keymap in the terminal UI, as a user sees them in tmux.
#include <gtest/gtest.h>

#include <string>

#include "support/command.hpp"
#include "support/tmux.hpp"

using test_support::app_command;
using test_support::Tmux;
using test_support::tmux_present;

namespace {
bool shows(Tmux& tmux, const std::string& text) { return tmux.screen().find(text) != std::string::npos; }
}  // namespace

TEST(CalculatorLegend, FollowsTheLayerOfTheRunningCalculator) {
    if (!tmux_present()) GTEST_SKIP() << "tmux is not installed";
    Tmux tmux(app_command("stakulus") + "; sleep 5", 80, 24);
    ASSERT_TRUE(tmux.wait_for("press a key to go on")) << tmux.screen();
    tmux.keys("Tab Tab");
    ASSERT_TRUE(tmux.wait_for("Normal layer")) << tmux.screen();
    EXPECT_TRUE(shows(tmux, "z x²")) << tmux.screen();
    EXPECT_TRUE(shows(tmux, "Tab info")) << tmux.screen();
    tmux.keys("'\"'");
    ASSERT_TRUE(tmux.wait_for("Statistics layer")) << tmux.screen();
    EXPECT_TRUE(shows(tmux, "z Σ+")) << tmux.screen();
    EXPECT_FALSE(shows(tmux, "z x²")) << tmux.screen();
    tmux.keys("!");
    EXPECT_TRUE(tmux.wait_for("Normal layer")) << tmux.screen();
}

TEST(CalculatorLegend, EditionOneOneHasNoInfoKeyAndAsksOnEsc) {
    if (!tmux_present()) GTEST_SKIP() << "tmux is not installed";
    Tmux tmux(app_command("stakulus") + " --edition 1.1; sleep 5", 80, 24);
    ASSERT_TRUE(tmux.wait_for("Esc quit? Y")) << tmux.screen();
    EXPECT_FALSE(shows(tmux, "Tab info")) << tmux.screen();
    EXPECT_TRUE(shows(tmux, "% fix")) << tmux.screen();
    EXPECT_TRUE(shows(tmux, "] types ß")) << tmux.screen();
}

// The plot's question reads its answer as typed: under the PC keymap a y
// typed on the English keyboard is the palmtop's y, not its undrop key.
TEST(CalculatorLegend, PlotQuestionTakesTheYTheUserSees) {
    if (!tmux_present()) GTEST_SKIP() << "tmux is not installed";
    Tmux tmux(app_command("stakulus") + "; sleep 5", 130, 30);
    ASSERT_TRUE(tmux.wait_for("press a key to go on")) << tmux.screen();
    tmux.keys("Tab Tab '\"' D Enter F");
    ASSERT_TRUE(tmux.wait_for("x-min")) << tmux.screen();
    tmux.keys("0 Enter 1 Enter 0 Enter 1 Enter");
    ASSERT_TRUE(tmux.wait_for("⠀")) << tmux.screen();  // the plot, in braille
    for (int key = 0; key < 3 && !shows(tmux, "│1│"); ++key) {  // the axes, the curve, back
        tmux.keys("x");
        tmux.wait_for("│1│", 100);
    }
    tmux.keys("F");
    ASSERT_TRUE(tmux.wait_for("new parameter ? (y/n)")) << tmux.screen();
    tmux.keys("y");
    EXPECT_TRUE(tmux.wait_for("x-min")) << tmux.screen();
}

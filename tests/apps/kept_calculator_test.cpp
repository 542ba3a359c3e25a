// The calculator kept between runs: left with Ctrl-], it is there again at
// the next start, stack, registers and the entry being typed; its own Quit
// ends it for good; a state file that cannot be used is set aside with one
// line and the calculator starts afresh.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/command.hpp"
#include "support/tmux.hpp"

using test_support::app_command;
using test_support::run_command_line;
using test_support::shell_quoted;
using test_support::Tmux;
using test_support::tmux_present;

namespace {
// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector, which the
// size check or the comparison in the caller then reports.
std::vector<char> contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const std::filesystem::path& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}
}  // namespace

TEST(KeptCalculator, LeftWithTheHostKeyItIsThereAgainUntilItsOwnQuit) {
    if (!tmux_present()) GTEST_SKIP() << "tmux is not installed";
    // Both runs follow each other in one shell line and share one state folder. Neither names a
    // --state file, so this covers the default place.
    Tmux tmux(app_command("stakulus") + "; echo first=$?; " + app_command("stakulus") + "; echo second=$?; sleep 5");
    const auto file = tmux.state_home() / "stakulus" / "stakulus-2.01.state";
    ASSERT_TRUE(tmux.wait_for("press a key to go on")) << tmux.screen();
    tmux.keys("Tab Tab 1 2 Enter 3 s 7");  // 12 into register 3, then an entry begun
    ASSERT_TRUE(tmux.wait_for("│3│            12")) << tmux.screen();
    ASSERT_TRUE(tmux.wait_for("║7")) << tmux.screen();
    tmux.keys("C-]");
    // The file is written as the first run ends; the second starts where the first was left.
    for (int i = 0; i < 100 && !std::filesystem::exists(file); ++i) tmux.wait_for("never shown", 1);
    ASSERT_TRUE(std::filesystem::exists(file));
    ASSERT_TRUE(tmux.wait_for("Normal layer")) << tmux.screen();
    // The start screen must not come back, and register 3 and the stack must show 12 before any
    // key is typed in the second run.
    EXPECT_EQ(tmux.screen().find("press a key to go on"), std::string::npos) << tmux.screen();
    EXPECT_NE(tmux.screen().find("│3│            12"), std::string::npos) << tmux.screen();
    EXPECT_NE(tmux.screen().find("12│2│"), std::string::npos) << tmux.screen();
    tmux.keys("5 Enter");  // the entry goes on: 75
    EXPECT_TRUE(tmux.wait_for("75│1│")) << tmux.screen();
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.wait_for("Save status")) << tmux.screen();
    // Quit is one step down in the menu that Escape opened. This way out forgets the calculator,
    // while Ctrl-] keeps it.
    tmux.keys("Down Enter");
    EXPECT_TRUE(tmux.wait_for("second=0")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("first=0"), std::string::npos) << tmux.screen();
    EXPECT_FALSE(std::filesystem::exists(file)) << "after its own Quit the next start is fresh";
}

TEST(KeptCalculator, ClosingTheTerminalKeepsItToo) {
    if (!tmux_present()) GTEST_SKIP() << "tmux is not installed";
    const auto file = std::filesystem::path(::testing::TempDir()) / ("kt-hangup-" + std::to_string(::getpid()));
    {
        Tmux tmux(app_command("stakulus") + " --state " + shell_quoted(file.string()));
        ASSERT_TRUE(tmux.wait_for("press a key to go on")) << tmux.screen();
        tmux.keys("Tab Tab 4 2 Enter");
        ASSERT_TRUE(tmux.wait_for("42│1│")) << tmux.screen();
        // The terminal goes away without a leave key, so the state must be saved by the program as
        // it is ended from outside.
        tmux.close();
        // Waiting for a text that does not come serves as a short pause; the loop gives up after
        // 100 tries, and the check after the block then fails.
        for (int i = 0; i < 100 && !std::filesystem::exists(file); ++i) tmux.wait_for("never shown", 1);
    }
    // No --keys here, so a 42 on the screen can come only from the file.
    const auto resumed = run_command_line(app_command("stakulus") + " --headless --screen - --state " +
                                          shell_quoted(file.string()));
    EXPECT_NE(resumed.output.find("42│1│"), std::string::npos) << resumed.output;
    std::filesystem::remove(file);
}

// A scripted run keeps the calculator where its keys ran out, for each
// command and edition; --fresh starts afresh all the same.
TEST(KeptCalculator, AHeadlessRunWithStateGoesOnWhereTheLastStopped) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / ("kt-kept-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // first_keys differ because edition 1.1 gets the number at once, while the other two rows
    // start with two blanks, as the terminal tests start with Tab Tab.
    const struct {
        std::string command, arguments, first_keys, fresh_screen;
    } cases[] = {
        {"stakulus", "", "  12{Enter}", "press a key to go on"},
        {"stakulus", " --edition 1.1", "12{Enter}", "LAST:"},
        {"palmtop", " KTRUN STAKULUS", "  12{Enter}", "press a key to go on"},
    };
    for (const auto& c : cases) {
        const auto file = folder / "s";
        const std::string run = app_command(c.command) + " --headless --state " + shell_quoted(file.string());
        ASSERT_EQ(run_command_line(run + " --keys " + shell_quoted(c.first_keys) + c.arguments).exit_code, 0);
        // The 12 kept by the first run plus the 3 typed here gives 15, so the sum appears only if
        // the stack was taken up.
        const auto resumed = run_command_line(run + " --keys 3+ --screen -" + c.arguments);
        EXPECT_NE(resumed.output.find("15│1│"), std::string::npos) << c.command << c.arguments << "\n" << resumed.output;
        const auto fresh = run_command_line(run + " --fresh --screen -" + c.arguments);
        EXPECT_NE(fresh.output.find(c.fresh_screen), std::string::npos) << c.command << c.arguments << "\n" << fresh.output;
        EXPECT_EQ(fresh.output.find("15│1│"), std::string::npos) << c.command << c.arguments << "\n" << fresh.output;
        // The rows share one file name, so a state left over would meet the first run of the next
        // row.
        std::filesystem::remove(file);
    }
    std::filesystem::remove_all(folder);
}

TEST(KeptCalculator, AFileThatCannotBeUsedIsSetAsideWithOneLine) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / ("kt-refused-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "s";
    const std::string stakulus = app_command("stakulus") + " --headless --state " + shell_quoted(file.string());
    ASSERT_EQ(run_command_line(stakulus + " --keys '  12{Enter}'").exit_code, 0);
    const std::vector<char> good = contents(file);
    // More than 1 MiB (1u << 20 is 1048576), so the cut at 4096 lies inside the file and the
    // middle byte far behind its start.
    ASSERT_GT(good.size(), 1u << 20);

    // Each row changes one thing. XOR with 1 flips a single bit, so the byte is sure to differ;
    // byte 8 set to 99 must be reported as a version, not as damage; the last row leaves the file
    // whole and changes only the options.
    const struct {
        std::string what;
        std::vector<char> bytes;
        std::string options;
        std::string reason;
    } cases[] = {
        {"not ours", {'h', 'e', 'l', 'l', 'o'}, "", "is not a state file"},
        {"cut short", std::vector<char>(good.begin(), good.begin() + 4096), "", "is damaged"},
        {"a byte changed", [&] { auto b = good; b[b.size() / 2] ^= 1; return b; }(), "", "is damaged"},
        {"another format version", [&] { auto b = good; b[8] = 99; return b; }(), "", "is of another format version"},
        {"another keyboard", good, " --keyboard de", "was kept by other programs or options"},
    };
    for (const auto& c : cases) {
        write(file, c.bytes);
        const auto result = run_command_line(stakulus + c.options + " --screen - 2>&1");
        EXPECT_EQ(result.exit_code, 0) << c.what;
        // With 2>&1 the message is caught whichever stream it uses, and it must be the first line,
        // ahead of the screen.
        const std::string line = result.output.substr(0, result.output.find('\n'));
        EXPECT_EQ(line, "stakulus: the saved state " + file.string() + " " + c.reason + "; set aside as " +
                            file.string() + ".refused, starting afresh")
            << c.what;
        EXPECT_NE(result.output.find("press a key to go on"), std::string::npos) << c.what << ": a fresh start";
        // Set aside means kept with its bytes untouched, and it replaces the .refused file of the
        // row before.
        EXPECT_EQ(contents(file.string() + ".refused"), c.bytes) << c.what;
    }
    std::filesystem::remove_all(folder);
}

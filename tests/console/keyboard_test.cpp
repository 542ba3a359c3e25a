// INKEY$, the key-waiting test and INPUT$ from the keyboard.
#include <gtest/gtest.h>

#include "platform/devices/bios_keys.hpp"
#include "screen_program.hpp"

using namespace console_test;
namespace key = platform::bios_key;

TEST(Keyboard, InkeyGivesNothingAtOnceOrOneCharacterOrZeroAndTheScanCode) {
    ScreenProgram program;
    const auto k = basic::string_variable(program.definition);
    // Four keys are typed ahead and INKEY$ is asked five times, so the last call meets an empty
    // keyboard and must give the empty string.
    program.type({'a', key::up, key::function_key(1), key::enter});
    std::vector<std::string> keys;
    // The handler runs when a key is wanted and none is there. A blocking request would mean that
    // INKEY$ waits, which fails the test.
    program.machine.set_no_key_handler([](bool blocking) { ASSERT_FALSE(blocking) << "INKEY$ never waits"; });
    program.run([&](basic::Basic& b) {
        for (int n = 0; n < 5; ++n) {
            basic::let(b, k, basic::inkey());
            keys.push_back(basic::text(b, k));
        }
    });
    // The length 2 is given because the strings begin with a zero byte, which would otherwise end
    // them at once. Enter has a character of its own and so comes back as one byte.
    EXPECT_EQ(keys, (std::vector<std::string>{"a", std::string("\0\x48", 2), std::string("\0\x3B", 2), "\r", ""}));
}

TEST(Keyboard, InkeyWithNoKeyLeavesTheStringSpaceAsItWas) {
    ScreenProgram program;
    std::uint16_t free_before = 0, free_after = 0;
    program.run([&](basic::Basic& b) {
        const auto free_count = [&] { return b.memory().read16(b.word(wa::string_seg), 0); };
        free_before = free_count();
        for (int n = 0; n < 3; ++n) basic::print(b, basic::inkey());
        free_after = free_count();
    });
    EXPECT_EQ(free_after, free_before) << "the empty strings' bodies are given back";
}

TEST(Keyboard, KeyWaitingLooksWithoutTaking) {
    ScreenProgram program;
    std::vector<bool> waiting;
    program.type({'q'});
    program.run([&](basic::Basic& b) {
        waiting.push_back(basic::key_waiting(b));
        waiting.push_back(basic::key_waiting(b));
        // The register is checked besides the bool, because BASIC code reads the answer as a
        // 16-bit number.
        EXPECT_EQ(b.regs().ax, 0xFFFF) << "true is -1";
        // Removes the q behind the program's back. Two looks found it and left it there; the third
        // must now find nothing.
        b.machine().keyboard().take_key();
        waiting.push_back(basic::key_waiting(b));
        EXPECT_EQ(b.regs().ax, 0);
    });
    EXPECT_EQ(waiting, (std::vector<bool>{true, true, false}));
}

TEST(Keyboard, InputCharsTakesTheNextKeysWithoutEcho) {
    ScreenProgram program;
    const auto k = basic::string_variable(program.definition);
    // Three of the four keys are asked for. Cursor down has no character but still counts as one
    // and gives a zero byte, and the y stays in the keyboard for the last check.
    program.type({'x', key::enter, key::down, 'y'});
    std::string text, empty;
    program.run([&](basic::Basic& b) {
        basic::cls(b);
        basic::let(b, k, basic::input_chars(3));
        text = basic::text(b, k);
        // Asking for no characters gives an empty string and must not take the waiting y.
        basic::let(b, k, basic::input_chars(0));
        empty = basic::text(b, k);
    });
    EXPECT_EQ(text, std::string("x\r\0", 3));
    EXPECT_EQ(empty, "");
    EXPECT_EQ(program.row(1), std::string(40, ' '));
    EXPECT_EQ(program.machine.keyboard().take_key(), std::optional<std::uint16_t>('y'));
}

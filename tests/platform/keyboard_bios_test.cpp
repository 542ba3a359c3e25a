#include "platform/bios/keyboard_bios.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "platform/devices/key_notation.hpp"
#include "platform/dos/dos.hpp"
#include "platform/machine.hpp"

using namespace platform;

namespace {
struct KeyboardBiosFixture : ::testing::Test {
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    int dumps = 0;

    KeyboardBiosFixture() {
        machine->keyboard_bios().set_dump_taker([this] { ++dumps; });
    }

    void type(std::string_view keys) { machine->keyboard().push(parse_key_notation(keys)); }

    std::uint16_t read_key() {
        call(0x0000);
        return machine->regs().ax;
    }
    // The key waiting, or nothing (ZF set).
    std::optional<std::uint16_t> poll() {
        call(0x0100);
        if (machine->regs().zero()) return std::nullopt;
        return machine->regs().ax;
    }

private:
    void call(std::uint16_t ax) {
        Registers& r = machine->regs();
        r.ss = machine->dos().shell_psp();
        r.sp = 0x0400;
        r.ax = ax;
        machine->call_interrupt(0x16);
    }
};
}  // namespace

TEST_F(KeyboardBiosFixture, KeysAreReadInOrderAndAPollLeavesThemWaiting) {
    type("a{F1}");
    EXPECT_EQ(poll(), 0x1E61);
    EXPECT_EQ(poll(), 0x1E61);
    EXPECT_EQ(read_key(), 0x1E61);
    EXPECT_EQ(read_key(), 0x3B00);
}

TEST_F(KeyboardBiosFixture, WaitingWithNoKeysLeftEndsTheRun) {
    EXPECT_THROW(read_key(), KeysUsedUp);

    EXPECT_EQ(poll(), std::nullopt) << "one empty poll is not yet waiting";
    EXPECT_THROW(poll(), KeysUsedUp) << "the second in a row is";
}

TEST_F(KeyboardBiosFixture, AKeyBetweenEmptyPollsStartsTheCountAfresh) {
    EXPECT_EQ(poll(), std::nullopt);
    type("x");
    EXPECT_EQ(poll(), 0x2D78);
    EXPECT_EQ(read_key(), 0x2D78);
    EXPECT_EQ(poll(), std::nullopt);
    EXPECT_THROW(poll(), KeysUsedUp);
}

TEST_F(KeyboardBiosFixture, ADumpIsTakenWhenTheProgramWaitsAtIt) {
    type("1{dump}2{dump}");
    EXPECT_EQ(read_key(), 0x0231);
    EXPECT_EQ(poll(), std::nullopt);
    EXPECT_EQ(dumps, 0) << "a single empty poll does not reach the dump";
    EXPECT_EQ(poll(), 0x0332) << "the second one takes it and sees the key behind it";
    EXPECT_EQ(dumps, 1);
    EXPECT_EQ(read_key(), 0x0332);
    EXPECT_THROW(read_key(), KeysUsedUp) << "the last dump is taken, then the keys are used up";
    EXPECT_EQ(dumps, 2);
}

TEST_F(KeyboardBiosFixture, AKeyWaiterIsAskedInsteadOfEndingTheRun) {
    std::vector<KeyWait> waits;
    machine->keyboard_bios().set_key_waiter([&](KeyWait wait) {
        waits.push_back(wait);
        if (wait.blocking || wait.empty_polls == 3) machine->keyboard().push_key(0x1C0D);
    });
    EXPECT_EQ(read_key(), 0x1C0D);
    EXPECT_EQ(poll(), std::nullopt);
    EXPECT_EQ(poll(), std::nullopt);
    EXPECT_EQ(poll(), 0x1C0D);
    ASSERT_EQ(waits.size(), 4u);
    EXPECT_TRUE(waits[0].blocking);
    for (int i = 1; i < 4; ++i) {
        EXPECT_FALSE(waits[i].blocking);
        EXPECT_EQ(waits[i].empty_polls, i);
    }
}

/*
 * Checks the INT 16h keyboard service: blocking reads, polls, and what happens when no key is
 * waiting. Keys are queued in key notation or pushed as codes, and the service is then called with
 * AH = 0 to read or AH = 1 to poll. When it finds nothing, a handler may queue a key, take a dump
 * marker or end the run by throwing, and the service looks again after it returns. The last tests
 * compare the in-place shortcut with the real interrupt and with a hooked vector.
 */
#include "platform/bios/keyboard_bios.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "platform/devices/key_notation.hpp"
#include "platform/dos/dos.hpp"
#include "platform/machine.hpp"
#include "support/interrupt_hook.hpp"

using namespace platform;

namespace {
struct KeyboardBiosFixture : ::testing::Test {
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();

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

    // The headless rule: a program waits at a blocking read or at its second
    // empty poll in a row; then a dump marker is taken, or the run ends.
    int dumps = 0;
    void run_headless() {
        // The count already includes the poll being answered, so 2 means the second empty one in a
        // row. Returning without a change lets that poll report no key, while taking a marker
        // uncovers the keys behind it. The exception leaves through the interrupt call to the
        // test.
        machine->set_no_key_handler([this](bool blocking) {
            if (!blocking && machine->keyboard_bios().consecutive_empty_polls() < 2) return;
            if (!machine->keyboard().take_dump()) throw RunEnded{};
            ++dumps;
        });
    }

private:
    // The stack is put back to the same place before each call, so a call that ended in an
    // exception leaves nothing behind for the next.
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
    // The high byte is the scan code and the low byte the character: 1Eh and 61h for 'a'. F1 has
    // no character, so its low byte is 0.
    EXPECT_EQ(poll(), 0x1E61);
    EXPECT_EQ(poll(), 0x1E61);
    EXPECT_EQ(read_key(), 0x1E61);
    EXPECT_EQ(read_key(), 0x3B00);
}

TEST_F(KeyboardBiosFixture, WithoutAFrontEndAWaitEndsTheRunAndPollsFindNothing) {
    EXPECT_EQ(poll(), std::nullopt);
    EXPECT_EQ(poll(), std::nullopt);
    EXPECT_THROW(read_key(), RunEnded);
}

TEST_F(KeyboardBiosFixture, TheFrontEndIsAskedAndTheBiosLooksAgain) {
    std::vector<std::pair<bool, int>> calls;  // blocking, empty polls in a row
    machine->set_no_key_handler([&](bool blocking) {
        calls.emplace_back(blocking, machine->keyboard_bios().consecutive_empty_polls());
        // The blocking read needs a key at once or it would go on waiting. The fourth entry is the
        // third empty poll, so its key arrives while that poll is still being answered.
        if (blocking || calls.size() == 4) machine->keyboard().push_key(0x1C0D);
    });
    EXPECT_EQ(read_key(), 0x1C0D);
    EXPECT_EQ(poll(), std::nullopt);
    EXPECT_EQ(poll(), std::nullopt);
    EXPECT_EQ(poll(), 0x1C0D) << "a key queued by the front end is seen by the same poll";
    EXPECT_EQ(read_key(), 0x1C0D);
    EXPECT_EQ(poll(), std::nullopt);
    const std::vector<std::pair<bool, int>> expected = {{true, 0}, {false, 1}, {false, 2}, {false, 3}, {false, 1}};
    EXPECT_EQ(calls, expected) << "a key seen starts the count of empty polls afresh";
}

TEST_F(KeyboardBiosFixture, HeadlessDumpsAreTakenWhereTheProgramWaits) {
    run_headless();
    // A marker hides the keys behind it until it is taken, which is why the first poll finds
    // nothing although 2 is queued. The final read takes the second marker, looks again, finds
    // neither key nor marker and ends the run.
    type("1{dump}2{dump}");
    EXPECT_EQ(read_key(), 0x0231);
    EXPECT_EQ(poll(), std::nullopt);
    EXPECT_EQ(dumps, 0) << "a single empty poll is not yet waiting";
    EXPECT_EQ(poll(), 0x0332) << "the second takes the dump and sees the key behind it";
    EXPECT_EQ(dumps, 1);
    EXPECT_EQ(read_key(), 0x0332);
    EXPECT_THROW(read_key(), RunEnded) << "the last dump is taken, then the keys are used up";
    EXPECT_EQ(dumps, 2);
}

// Answered in place, a call leaves what the INT 16h call leaves: registers,
// FLAGS (ZF for a poll), the frame below the stack and the poll count.
TEST(KeyboardBiosInPlace, LeavesWhatTheCallLeaves) {
    struct Case {
        const char* what;
        std::string keys;
        std::uint16_t ax;
        std::uint16_t flags;
    };
    // Each poll starts with ZF (40h) opposite to its expected result: set in 0AC3h, clear in
    // F282h. An answer that forgot to change it would therefore show.
    const Case cases[] = {
        {"a poll that finds a key: ZF cleared", "a", 0x0100, 0x0AC3},
        {"a poll that finds none: ZF set", "", 0x0100, 0xF282},
        {"a read", "{F1}", 0x0000, 0x0A83},
    };
    struct Outcome {
        std::vector<std::uint16_t> registers;
        std::vector<std::uint8_t> below_stack;
        int empty_polls = 0;
    };
    for (const Case& c : cases) {
        const auto outcome = [&](bool in_place) {
            Machine machine;
            machine.keyboard().push(parse_key_notation(c.keys));
            Registers& r = machine.regs();
            r.ss = machine.dos().shell_psp();
            r.sp = 0x0400;
            r.ax = c.ax;
            r.flags = c.flags;
            // The 6-byte interrupt frame lies in these 16 bytes. The fill makes a missing frame
            // visible, as well as any write further down.
            machine.memory().fill(r.ss, 0x0400 - 16, 16, 0xAA);
            if (in_place) {
                EXPECT_TRUE(machine.keyboard_bios().call_in_place()) << c.what;
            } else {
                machine.call_interrupt(0x16);
            }
            Outcome o{test_support::register_words(r), std::vector<std::uint8_t>(16),
                      machine.keyboard_bios().consecutive_empty_polls()};
            machine.memory().read_block(r.ss, 0x0400 - 16, o.below_stack);
            return o;
        };
        const Outcome by_call = outcome(false), in_place = outcome(true);
        EXPECT_EQ(in_place.registers, by_call.registers) << c.what;
        EXPECT_EQ(in_place.below_stack, by_call.below_stack) << c.what;
        EXPECT_EQ(in_place.empty_polls, by_call.empty_polls) << c.what;
    }
}

TEST(KeyboardBiosInPlace, AHookedVectorSeesTheCall) {
    Machine machine;
    int hooked_calls = 0;
    test_support::hook_interrupt(machine, 0x16, 0x00FC, [&](Machine&) { ++hooked_calls; });
    machine.keyboard().push(parse_key_notation("a"));
    Registers& r = machine.regs();
    r.ss = machine.dos().shell_psp();
    r.sp = 0x0400;
    r.ax = 0x0100;
    // False tells the caller that the shortcut did nothing: AX still holds the request and the
    // hook has not run. Answering here would bypass a program that took over the vector.
    EXPECT_FALSE(machine.keyboard_bios().call_in_place());
    EXPECT_EQ(r.ax, 0x0100) << "nothing was answered";
    EXPECT_EQ(hooked_calls, 0);
}

// ON n GOTO, ON n GOSUB, GOSUB and RETURN: the library chooses the target,
// the return addresses live on the machine stack.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "basic/control_flow.hpp"
#include "basic/error_trapping.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "support/program_run.hpp"

namespace {

namespace wa = runtime::work_area;
using basic::Basic;

// Checks which target ON n GOTO and ON n GOSUB choose, and what subroutine calls do to the machine
// stack. The selection table serves both statements; the GOSUB tests compare SP before, inside and
// after the calls, where each level costs one word. Further tests use up the stack, spoil a return
// address or reach a label with no statement waiting for it, and expect BASIC error 201 or a
// MachineFault on the host. The tests that expect a fault drive a Palmtop themselves and run KTRUN
// before the program.
struct Selection {
    std::int16_t selector;
    int target;  // 0: behind the table
};

// Covers the values next to the table on both sides (0 and 4) and the ends of the 16-bit range.
// The valid selectors come as 3, 1, 2, so a routine that merely counted upwards would be caught.
constexpr Selection three_targets[] = {{0, 0}, {4, 0}, {3, 3}, {1, 1}, {2, 2}, {-1, 0}, {-32768, 0}, {32767, 0}};

TEST(OnGoto, TheSelectorPicksATargetOrTheWayOn) {
    basic::ProgramDefinition definition("GOTO.COM");
    const std::array targets{definition.label(), definition.label(), definition.label()};
    std::vector<int> taken;
    std::uint16_t sp_before = 0, sp_after = 0;
    test_support::run_program(definition, [&](Basic& b) {
        sp_before = b.regs().sp;
        for (const Selection& s : three_targets) taken.push_back(basic::on_goto(b, s.selector, targets));
        sp_after = b.regs().sp;
    });
    // Stops the test if an entry is missing, since the loop below indexes both lists together.
    ASSERT_EQ(taken.size(), std::size(three_targets));
    for (std::size_t k = 0; k < taken.size(); ++k)
        EXPECT_EQ(taken[k], three_targets[k].target) << "ON " << three_targets[k].selector << " GOTO";
    EXPECT_EQ(sp_after, sp_before) << "ON GOTO pushes nothing";
}

TEST(OnGosub, TheSubroutineRunsWithOneWordOnTheStackAndReturnsBehindTheTable) {
    basic::ProgramDefinition definition("GOSUB.COM");
    const std::array targets{definition.label(), definition.label(), definition.label()};
    std::vector<int> entered, answered;
    std::uint16_t sp_before = 0, sp_inside = 0, sp_after = 0, word_inside = 0;
    test_support::run_program(definition, [&](Basic& b) {
        sp_before = b.regs().sp;
        for (const Selection& s : three_targets) {
            answered.push_back(basic::on_gosub(b, s.selector, targets, [&](int k) {
                entered.push_back(k);
                // Read inside the subroutine, while the return address is the top word of the
                // stack. The values checked later are those of the last selector that entered, 2.
                sp_inside = b.regs().sp;
                word_inside = b.word(sp_inside);
            }));
        }
        sp_after = b.regs().sp;
    });
    for (std::size_t k = 0; k < answered.size(); ++k)
        EXPECT_EQ(answered[k], three_targets[k].target) << "ON " << three_targets[k].selector << " GOSUB";
    // Five of the eight selectors miss the table and must not enter the subroutine at all.
    EXPECT_EQ(entered, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(sp_inside, sp_before - 2) << "exactly one word pushed";
    EXPECT_EQ(word_inside, basic::code_layout::gosub_return)
        << "the word is the address behind the table, the hand-back every RETURN comes back to";
    EXPECT_EQ(sp_after, sp_before) << "RETURN took the word off";
}

TEST(Gosub, NestsAndReturnsInOrder) {
    basic::ProgramDefinition definition("NEST.COM");
    const basic::Label target = definition.label();
    std::vector<std::string> trace;
    std::uint16_t sp_before = 0, sp_deepest = 0, sp_after = 0;
    test_support::run_program(definition, [&](Basic& b) {
        sp_before = b.regs().sp;
        basic::gosub(b, [&] {
            trace.push_back("outer");
            basic::on_gosub(b, 1, {target}, [&](int) {
                trace.push_back("middle");
                basic::gosub(b, [&] {
                    trace.push_back("inner");
                    sp_deepest = b.regs().sp;
                });
                trace.push_back("middle again");
            });
            trace.push_back("outer again");
        });
        sp_after = b.regs().sp;
    });
    EXPECT_EQ(trace, (std::vector<std::string>{"outer", "middle", "inner", "middle again", "outer again"}));
    // Three nested levels, GOSUB, ON n GOSUB and GOSUB, at 2 bytes each.
    EXPECT_EQ(sp_deepest, sp_before - 6);
    EXPECT_EQ(sp_after, sp_before);
}

TEST(Gosub, NestingIsBoundedByTheStackAloneAndEndsInError201) {
    // Plain GOSUB levels first, then ON n GOSUB levels until the stack check stops them.
    for (const int plain_levels : {0, 600}) {
        basic::ProgramDefinition definition("NEST.COM");
        const basic::Label target = definition.label();
        int deepest = 0, expected_deepest = 0;
        const auto run = test_support::run_program(definition, [&](Basic& b) {
            // ON n GOSUB at level d finds SP = start - 2d, less its 6-byte frame, below the limit.
            const int room = b.regs().sp - 6 - b.word(wa::stack_limit);
            // Level d still fits while 2d is at most room, so the first to fail is room / 2 + 1.
            // With room 10, level 5 ends exactly on the limit and passes, and level 6 fails. A
            // plain GOSUB also takes 2 bytes, so the result is the same however the levels are
            // split.
            expected_deepest = room / 2 + 1;
            // A std::function captured by reference, because the lambda has to call itself.
            std::function<void(int)> level = [&](int depth) {
                // Set before the next call, so the level whose call fails is counted too.
                deepest = depth;
                if (depth < plain_levels)
                    basic::gosub(b, [&] { level(depth + 1); });
                else
                    basic::on_gosub(b, 1, {target}, [&](int) { level(depth + 1); });
            };
            level(0);
        });
        // No handler is set, so error 201 ends the program and its message lands in the output.
        EXPECT_NE(run.output.find("Error 201 "), std::string::npos) << plain_levels << ": " << run.output;
        EXPECT_EQ(deepest, expected_deepest) << plain_levels;
        EXPECT_GT(deepest, plain_levels) << "the stack check is what stopped the chain";
    }
}

TEST(Gosub, ReturnWithoutItsReturnAddressIsAMachineFault) {
    basic::ProgramDefinition definition("CLEAR.COM");
    test_support::Palmtop palmtop;
    palmtop.programs.add(definition, [](Basic& b) {
        // The extra word lies on top of the return address, so RETURN takes 1234h as the place to
        // go back to.
        basic::gosub(b, [&] { b.machine().push16(0x1234); });
    });
    palmtop.run("KTRUN");
    // Only the second run may throw; a fault while KTRUN runs would fail the test instead of
    // satisfying it.
    EXPECT_THROW(palmtop.run("CLEAR"), platform::MachineFault);
}

TEST(Labels, OneReachedOutsideTheStatementThatWaitsForItIsAMachineFault) {
    struct Case {
        const char* how;
        std::function<void(Basic&, basic::Label, basic::ErrorHandler)> body;
        const char* fault;
    };
    const Case cases[] = {
        {"ON 1 GOTO made as a plain call",
         [](Basic& b, basic::Label target, basic::ErrorHandler) {
             // AX carries the selector 1. The bytes after the call are the word 1 and the target's
             // offset, both low byte first. Called this way, no on_goto is waiting when the
             // library jumps to the label.
             b.regs().ax = 1;
             b.call(0x2C, {1, 0, std::uint8_t(target.offset), std::uint8_t(target.offset >> 8)});
         },
         "outside the statement that jumps there"},
        {"a near jump from the call window",
         [](Basic& b, basic::Label target, basic::ErrorHandler) {
             // E9h is a near jump, whose displacement counts from the end of its 3 bytes. With the
             // window at 0100h and the target at 0200h it is 0200h - 0103h = 00FDh; a target below
             // the window wraps round in 16 bits.
             const auto displacement = std::uint16_t(target.offset - (b.window() + 3));
             const std::uint8_t jump[] = {0xE9, std::uint8_t(displacement), std::uint8_t(displacement >> 8)};
             b.run_code(jump);
         },
         "outside the statement that jumps there"},
        {"an error with no trap_errors around it",
         [](Basic& b, basic::Label, basic::ErrorHandler handler) {
             // The handler is set, so the error does jump to its label, but no trap_errors call is
             // there to receive it.
             basic::on_error_goto(b, handler);
             basic::error(b, 5);
         },
         "where no trap_errors of the program waits"},
    };
    for (const Case& c : cases) {
        basic::ProgramDefinition definition("STRAY.COM");
        const basic::Label target = definition.label();
        const basic::ErrorHandler handler = definition.error_handler();
        test_support::Palmtop palmtop;
        palmtop.programs.add(definition, [&](Basic& b) { c.body(b, target, handler); });
        palmtop.run("KTRUN");
        // Caught by hand rather than with EXPECT_THROW, because the wording of the fault has to be
        // compared as well.
        try {
            palmtop.run("STRAY");
            ADD_FAILURE() << c.how << " ran to its end";
        } catch (const platform::MachineFault& fault) {
            EXPECT_NE(std::string(fault.what()).find(c.fault), std::string::npos) << c.how << ": " << fault.what();
        }
    }
}

TEST(OnGosub, BelowTheStackLimitIsError201BeforeAnyJump) {
    // The check counts the interrupt frame: SP - 6 against stack_limit.
    for (const auto& row : {std::pair{0, 0}, std::pair{-2, 201}}) {
        const int room = row.first, expected_error = row.second;
        basic::ProgramDefinition definition("DEEP.COM");
        const basic::ErrorHandler handler = definition.error_handler();
        const basic::Label target = definition.label();
        std::uint16_t err = 0, erl = 0, sp_before = 0, sp_in_handler = 0;
        bool entered = false;
        test_support::run_program(definition, [&](Basic& b) {
            basic::on_error_goto(b, handler);
            basic::line_number(b, 500);
            const std::uint16_t limit = b.word(wa::stack_limit);
            auto& r = b.regs();
            const std::uint16_t sp = r.sp;
            // Puts SP exactly room bytes from the point where the check starts to fail. Room 0
            // leaves SP - 6 equal to the limit, which is still allowed; one word less gives error
            // 201.
            r.sp = std::uint16_t(limit + 6 + room);
            sp_before = r.sp;
            basic::trap_errors(handler, [&] {
                basic::on_gosub(b, 1, {target}, [&](int) { entered = true; });
            }, [&] {
                err = basic::err(b);
                erl = basic::erl(b);
                sp_in_handler = r.sp;
                basic::resume(b);
            });
            // Reached in both rows, since resume continues behind trap_errors. The program needs
            // its own stack pointer back before it ends.
            r.sp = sp;
        });
        EXPECT_EQ(err, expected_error) << "room " << room;
        // With error 201 the subroutine must not have started.
        EXPECT_EQ(entered, expected_error == 0) << "room " << room;
        if (expected_error) {
            EXPECT_EQ(erl, 500);
            EXPECT_EQ(sp_in_handler, sp_before) << "the frame was still in place";
        }
    }
}

}  // namespace

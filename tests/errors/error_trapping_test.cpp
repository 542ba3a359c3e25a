// Errors that are trapped: what the handler finds, and what RESUME leaves.
#include <gtest/gtest.h>

#include "basic/control_flow.hpp"
#include "basic/error_trapping.hpp"
#include "basic/strings.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "support/program_run.hpp"

namespace {

namespace wa = runtime::work_area;
using basic::Basic;

// The word at the start of the string segment counts what is free there. Comparing it before and
// after shows whether strings have been released.
std::uint16_t string_free_count(Basic& b) { return b.memory().read16(b.word(wa::string_seg), 0); }

TEST(ErrorTrapping, TheHandlerStartsWithTheStatementsLeftoversGone) {
    basic::ProgramDefinition definition("TRAP.COM");
    const basic::ErrorHandler handler = definition.error_handler();
    const basic::StringConst hello = basic::string_constant(definition, "hello");
    const basic::StringConst format = basic::string_constant(definition, "##.#");

    struct Seen {
        // Filled by the handler and checked after the run. The fields are set from a braced list
        // further down, so their order here must match that list.
        std::uint16_t err = 0, erl = 0, string_sp = 0, sp = 0, saved_sp = 0, in_handler = 0, using_start = 0;
        std::uint16_t on_error_cs = 0, free_count = 0;
    } seen;
    std::uint16_t statement_sp = 0, free_before = 0, code_seg = 0;
    bool handler_ran = false, went_on = false;

    const auto run = test_support::run_program(definition, [&](Basic& b) {
        code_seg = b.code_seg();
        basic::on_error_goto(b, handler);
        basic::line_number(b, 10);
        // Taken before the format is set, because the copy made of it uses string space as well
        // and must also be given back.
        free_before = string_free_count(b);
        basic::using_format(b, format);
        // Runs the first function and, if an error reaches this handler, the second one; the
        // result tells whether the handler ran. Control then goes on behind the call once the
        // handler has resumed.
        handler_ran = basic::trap_errors(
            handler,
            [&] {
                // A statement that pushed words and strings before it failed.
                statement_sp = b.regs().sp;
                // Records the stack level before the pushes. The two words below lower SP by 4,
                // and the error has to bring it back to this value instead of leaving them on the
                // stack.
                b.set_word(wa::saved_sp, statement_sp);
                b.machine().push16(1);
                b.machine().push16(2);
                // Two temporaries are left on the string stack on purpose; entering the handler
                // must both empty that stack and release their space.
                basic::String(hello).push(b);
                basic::String(hello).push(b);
                basic::error(b, 5);
            },
            [&] {
                // Read before RESUME, which clears the error number and the handler flag.
                seen = {basic::err(b), basic::erl(b), b.word(wa::string_sp), b.regs().sp, b.word(wa::saved_sp),
                        b.word(wa::in_error_handler), b.word(wa::using_start), b.word(wa::on_error_cs),
                        string_free_count(b)};
                basic::resume(b);
            });
        // RESUME ends the handler state, so that a later error can be trapped again.
        EXPECT_EQ(b.word(wa::in_error_handler), 0);
        EXPECT_EQ(basic::err(b), 0) << "RESUME clears ERR";
        EXPECT_EQ(basic::erl(b), 10) << "RESUME keeps ERL";
        went_on = true;
    });

    EXPECT_TRUE(handler_ran);
    EXPECT_TRUE(went_on);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.return_code, 0);
    EXPECT_EQ(seen.err, 5);
    EXPECT_EQ(seen.erl, 10);
    // The value string_sp has when the string stack is empty; a lower or higher one would mean
    // that an entry was left or taken too many.
    EXPECT_EQ(seen.string_sp, 0x0318) << "string stack emptied";
    EXPECT_EQ(seen.free_count, free_before) << "temporaries and the format copy released";
    EXPECT_EQ(seen.using_start, 0);
    EXPECT_EQ(seen.sp, statement_sp) << "SP from saved_sp";
    // The saved level is used up by the error. Left standing, it would give a later error an
    // outdated SP.
    EXPECT_EQ(seen.saved_sp, 0);
    EXPECT_EQ(seen.in_handler, 0xFFFF);
    EXPECT_EQ(seen.on_error_cs, code_seg);
}

// Here the failing statement never sets saved_sp, so there is no level to go back to and SP must
// stay as it was before the statement.
TEST(ErrorTrapping, WithoutSavedSpTheHandlerKeepsTheStackBelowTheFrame) {
    basic::ProgramDefinition definition("TRAP.COM");
    const basic::ErrorHandler handler = definition.error_handler();
    std::uint16_t before = 0, in_handler = 0;
    test_support::run_program(definition, [&](Basic& b) {
        basic::on_error_goto(b, handler);
        before = b.regs().sp;
        basic::trap_errors(handler, [&] { basic::error(b, 5); }, [&] {
            in_handler = b.regs().sp;
            basic::resume(b);
        });
    });
    EXPECT_EQ(in_handler, before);
}

TEST(ErrorTrapping, AfterResumeTheNextErrorIsTrappedAgain) {
    basic::ProgramDefinition definition("AGAIN.COM");
    const basic::ErrorHandler handler = definition.error_handler();
    std::vector<std::uint16_t> trapped;
    const auto run = test_support::run_program(definition, [&](Basic& b) {
        basic::on_error_goto(b, handler);
        // Each round depends on the RESUME of the one before it. The numbers include 255 and 1, so
        // values at both ends of a byte are passed on to ERR unchanged.
        for (std::uint16_t number : {255, 1, 242}) {
            basic::trap_errors(handler, [&] { basic::error(b, number); }, [&] {
                trapped.push_back(basic::err(b));
                basic::resume(b);
            });
        }
    });
    EXPECT_EQ(trapped, (std::vector<std::uint16_t>{255, 1, 242}));
    EXPECT_EQ(run.output, "");
}

TEST(ErrorTrapping, AnEntryIntoAnotherHandlerPassesTheInnerTrap) {
    basic::ProgramDefinition definition("NEST.COM");
    const basic::ErrorHandler outer = definition.error_handler();
    const basic::ErrorHandler inner = definition.error_handler();
    bool inner_ran = false, outer_ran = false;
    test_support::run_program(definition, [&](Basic& b) {
        basic::on_error_goto(b, outer);
        basic::trap_errors(outer, [&] {
            // Only the outer handler was named by on_error_goto. The error therefore has to pass
            // through this inner trap without running its function, and end up in the outer one.
            basic::trap_errors(inner, [&] { basic::error(b, 5); }, [&] { inner_ran = true; });
        }, [&] {
            outer_ran = true;
            basic::resume(b);
        });
    });
    EXPECT_FALSE(inner_ran);
    EXPECT_TRUE(outer_ran);
}

TEST(ErrorTrapping, ProcessorFaultsInTheProgramAreTrappedWithTheirLine) {
    // Interrupt 0, the divide error, becomes error 11 (division by zero), and interrupt 4, the
    // overflow trap, becomes error 6 (overflow).
    for (const auto& row : {std::pair{0x00, 11}, std::pair{0x04, 6}}) {
        const int interrupt = row.first, number = row.second;
        basic::ProgramDefinition definition("FAULT.COM");
        const basic::ErrorHandler handler = definition.error_handler();
        std::uint16_t err = 0, erl = 0;
        test_support::run_program(definition, [&](Basic& b) {
            basic::on_error_goto(b, handler);
            // The line is set before the fault because ERL takes the line number last passed; a
            // fault carries none itself.
            basic::line_number(b, 300);
            basic::trap_errors(handler, [&] { b.interrupt(std::uint8_t(interrupt)); }, [&] {
                err = basic::err(b);
                erl = basic::erl(b);
                basic::resume(b);
            });
        });
        EXPECT_EQ(err, number) << "interrupt " << interrupt;
        EXPECT_EQ(erl, 300) << "interrupt " << interrupt;
    }
}

TEST(ErrorTrapping, ClearAndResetRunStateTurnTrappingOffAndLeaveNoErrorState) {
    struct Row {
        const char* what;
        std::uint8_t service;
        bool in_handler;
    };
    const Row rows[] = {
        {"CLEAR", 0x05, false},
        {"CLEAR inside the handler", 0x05, true},
        {"reset_run_state", 0x43, false},
        {"reset_run_state inside the handler", 0x43, true},
    };
    for (const Row& row : rows) {
        basic::ProgramDefinition definition("CLEAR.COM");
        const basic::ErrorHandler handler = definition.error_handler();
        // Both start at 1, a value the checks reject, so a reset that never ran could not pass for
        // a good one.
        std::uint16_t err_code = 1, in_handler = 1;
        bool trapped_after = false;
        const auto reset = [&](Basic& b) {
            // Without this the error number would be 0 beforehand in the rows outside the handler,
            // and the check would show nothing about the clearing.
            b.set_word(wa::err_code, 57);  // an error number not yet raised
            b.call(row.service);
            err_code = b.word(wa::err_code);
            in_handler = b.word(wa::in_error_handler);
        };
        const auto run = test_support::run_program(definition, [&](Basic& b) {
            basic::on_error_goto(b, handler);
            if (row.in_handler) {
                // The handler ends without RESUME here. The service itself has to end the handler
                // state, which is why in_error_handler is read right after the call.
                basic::trap_errors(handler, [&] { basic::error(b, 5); }, [&] { reset(b); });
            } else {
                reset(b);
            }
            basic::line_number(b, 20);
            basic::trap_errors(handler, [&] { basic::error(b, 6); }, [&] { trapped_after = true; });
        });
        EXPECT_EQ(err_code, 0) << row.what;
        EXPECT_EQ(in_handler, 0) << row.what;
        EXPECT_FALSE(trapped_after) << row.what << ": trapping is off";
        EXPECT_EQ(run.output, "\r\nError 6 at line: 20 ") << row.what;
    }
}

}  // namespace

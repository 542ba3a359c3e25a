// Errors that are not trapped: the report on the screen and the program end.
#include <gtest/gtest.h>

#include <functional>

#include "basic/control_flow.hpp"
#include "basic/error_trapping.hpp"
#include "runtime/console/screen_mode.hpp"
#include "support/program_run.hpp"

namespace {

using basic::Basic;
using basic::ErrorHandler;

// Runs small BASIC programs whose errors reach no handler and checks what is left on the screen. A
// table pairs a program body with the exact report; the first test runs the bodies in turn, with a
// new program definition for each, and compares output and return code. Bodies that set a handler
// call on_error_goto before they enter trap_errors, whose last argument stands for the handler's
// statements. The second test looks at the machine itself after such an end.
struct Case {
    const char* name;
    std::function<void(Basic&, ErrorHandler)> body;
    const char* report;
};

void fails_in_handler(Basic& b, ErrorHandler h, const std::function<void()>& handler_statements) {
    basic::on_error_goto(b, h);
    basic::line_number(b, 10);
    basic::trap_errors(h, [&] { basic::error(b, 7); }, handler_statements);
}

const Case cases[] = {
    {"error before the first numbered line", [](Basic& b, ErrorHandler) { basic::error(b, 9); }, "\r\nError 9 "},
    {"error in a numbered line",
     [](Basic& b, ErrorHandler) {
         basic::line_number(b, 120);
         basic::error(b, 9);
     },
     "\r\nError 9 at line: 120 "},
    {"a line number above 32767",
     [](Basic& b, ErrorHandler) {
         // Read as a signed word, 40000 would come out as -25536.
         basic::line_number(b, 40000);
         basic::error(b, 5);
     },
     "\r\nError 5 at line: 40000 "},
    {"error 300 with a handler set",
     [](Basic& b, ErrorHandler h) {
         basic::on_error_goto(b, h);
         basic::trap_errors(h, [&] { basic::error(b, 300); }, [] { ADD_FAILURE() << "error 300 was trapped"; });
     },
     "\r\nError 300 "},
    {"a negative error number is 256 or more",
     [](Basic& b, ErrorHandler h) {
         basic::on_error_goto(b, h);
         // 0xFFFF is the word for -1: the report prints it signed, the minus taking the blank's
         // place, yet it counts as 65535 against the limit of 256.
         basic::trap_errors(h, [&] { basic::error(b, 0xFFFF); }, [] { ADD_FAILURE() << "error -1 was trapped"; });
     },
     "\r\nError-1 "},
    {"ON ERROR GOTO 0 outside a handler, then an error",
     [](Basic& b, ErrorHandler h) {
         basic::on_error_goto(b, h);
         basic::on_error_goto_0(b);
         basic::line_number(b, 10);
         basic::trap_errors(h, [&] { basic::error(b, 5); }, [] { ADD_FAILURE() << "error 5 was trapped"; });
     },
     "\r\nError 5 at line: 10 "},
    {"an error inside the handler is reported with its own number and line",
     [](Basic& b, ErrorHandler h) {
         fails_in_handler(b, h, [&] {
             basic::line_number(b, 20);
             basic::error(b, 8);
         });
     },
     "\r\nError 8 at line: 20 "},
    {"ON ERROR GOTO 0 inside the handler reports the error being handled",
     [](Basic& b, ErrorHandler h) {
         fails_in_handler(b, h, [&] {
             basic::line_number(b, 30);
             basic::on_error_goto_0(b);
         });
     },
     "\r\nError 7 at line: 10 "},
    {"the end of the program inside the handler is error 19",
     [](Basic& b, ErrorHandler h) { fails_in_handler(b, h, [&] { basic::line_number(b, 40); }); },
     "\r\nError 19 at line: 40 "},
    {"RESUME without an error is error 20, even with a handler set",
     [](Basic& b, ErrorHandler h) {
         basic::on_error_goto(b, h);
         basic::trap_errors(h, [&] { basic::resume(b); }, [] { ADD_FAILURE() << "error 20 was trapped"; });
     },
     "\r\nError 20 "},
    {"a division fault in the program's code is error 11",
     [](Basic& b, ErrorHandler) {
         basic::line_number(b, 70);
         // Interrupt 0 is the processor's divide error, so no division has to be executed.
         b.interrupt(0x00);
     },
     "\r\nError 11 at line: 70 "},
    {"the overflow trap is error 6",
     [](Basic& b, ErrorHandler) { b.interrupt(0x04); }, "\r\nError 6 "},
};

TEST(FatalReport, ShowsTheErrorAndEndsTheProgram) {
    for (const Case& c : cases) {
        basic::ProgramDefinition definition("FAIL.COM");
        const ErrorHandler handler = definition.error_handler();
        bool went_on = false;
        const auto run = test_support::run_program(definition, [&](Basic& b) {
            c.body(b, handler);
            went_on = true;
        });
        EXPECT_EQ(run.output, c.report) << c.name;
        EXPECT_EQ(run.return_code, 0) << c.name;
        // The case is picked out by words in its name; renaming it would bring the went_on check
        // upon it.
        if (std::string(c.name).find("end of the program") == std::string::npos) {
            EXPECT_FALSE(went_on) << c.name << ": the program went on after the error";
        }
    }
}

TEST(FatalReport, GivesBackTheVectorsAndTheTextMode) {
    test_support::Palmtop palmtop;
    std::vector<platform::FarPtr> before;
    for (std::uint8_t n : {0x00, 0x04, 0x23, 0x24}) before.push_back(palmtop.machine->vector(n));
    basic::ProgramDefinition definition("FAIL.COM");
    const auto run = test_support::run_program(palmtop, definition, [&](Basic& b) {
        // A failed ASSERT in this lambda leaves only the lambda; the program would then end
        // without error 5 and the output check would fail too.
        runtime::select_screen_mode(palmtop.library.runtime(), 1);
        ASSERT_EQ(palmtop.machine->lcd().mode(), platform::Lcd::Mode::graphics);
        basic::error(b, 5);
    });
    EXPECT_EQ(run.output, "\r\nError 5 ");
    EXPECT_EQ(palmtop.machine->lcd().mode(), platform::Lcd::Mode::text) << "the report is shown in text mode";
    std::size_t k = 0;
    // The list must keep the order of the one above, since k pairs the vectors by place.
    for (std::uint8_t n : {0x00, 0x04, 0x23, 0x24}) EXPECT_EQ(palmtop.machine->vector(n), before[k++]) << int(n);
}

}  // namespace

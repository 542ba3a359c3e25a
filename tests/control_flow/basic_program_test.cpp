// A whole program in the binding that uses error trapping, computed jumps,
// subroutines, DATA, arrays, the register interface and FRE, and ends in an
// error that is not trapped.  What it shows on the screen is compared.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "basic/arrays.hpp"
#include "basic/console.hpp"
#include "basic/control_flow.hpp"
#include "basic/data.hpp"
#include "basic/error_trapping.hpp"
#include "basic/memory.hpp"
#include "basic/registers.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "support/program_run.hpp"

namespace {

namespace wa = runtime::work_area;
using basic::Basic;
using basic::Real;
using basic::String;

// Holds a small BASIC program and runs it from start to untrapped error, so that one screen
// comparison covers many services working together. The constructor declares the DATA items and
// string constants, and the member initialisers declare the labels, arrays and variables, all
// before the program runs. The body then executes the statements in order under line numbers 10 to
// 110, which the error messages repeat. definition has to stay the first member, because the
// initialisers of the others use it and members are built in order of declaration.
struct Program {
    basic::ProgramDefinition definition{"DEMO.COM"};
    basic::ErrorHandler handler = definition.error_handler();
    std::array<basic::Label, 3> words{definition.label(), definition.label(), definition.label()};
    std::array<basic::Label, 2> branches{definition.label(), definition.label()};
    basic::Array<basic::SingleVar> squares = basic::single_array(definition, {10});
    basic::Array<basic::IntVar> grid = basic::int_array(definition, {3, 4});
    basic::StringVar name = basic::string_variable(definition);
    basic::DoubleVar x = basic::double_variable(definition);
    basic::IntVar k = basic::int_variable(definition);
    // These two are not allocated from the definition: they sit on the fixed work area words, so
    // reading them gives the current error number and line.
    basic::IntVar err{wa::error_number}, erl{wa::error_line};  // ERR and ERL, as compiled code reads them

    // Filled in the constructor. Asking text() for a string that is not in the list there makes
    // at() throw.
    std::map<std::string, basic::StringConst, std::less<>> texts;

    // A string constant of the program, declared before the program is built.
    String text(std::string_view t) { return String(texts.at(std::string(t))); }

    Program() {
        // The order matters to body: "squares" goes to name, 3 picks the subroutine, 2 picks the
        // branch, "x" fails as a number and 7 goes into the product.
        for (const char* item : {"squares", "3", "2", "x", "7"}) definition.data_item(item);
        for (const char* t : {"err", "in", "A(10)=", "one", "two", "three", "nested", "first branch", "second branch",
                              "no branch", " again", "not reached"})
            texts.emplace(t, basic::string_constant(definition, t));
    }

    void say(Basic& b, const String& s) {
        basic::print(b, s);
        basic::print_newline(b);
    }

    void body(Basic& b) {
        basic::line_number(b, 10);
        basic::on_error_goto(b, handler);
        // The handler shows the error and resumes with the next statement.
        const auto trapped = [&](const std::function<void()>& statement) {
            basic::trap_errors(handler, statement, [&] {
                basic::print(b, text("err"));
                basic::print(b, Real(err));
                basic::print(b, text("in"));
                basic::print(b, Real(erl));
                basic::print_newline(b);
                basic::resume(b);
            });
        };

        basic::line_number(b, 20);
        // The bound 10 is the highest subscript, not the size, so elements 0 to 10 exist and the
        // loop fills all 11.
        for (std::int16_t i = 0; i <= 10; ++i) basic::let(b, squares.at(b, {i}), Real::integer(i) * Real::integer(i));
        basic::print(b, text("A(10)="));
        basic::print(b, Real(squares.at(b, {10})));
        basic::print_newline(b);

        basic::line_number(b, 30);
        basic::read(b, name);
        say(b, name);
        basic::read(b, k);
        // k is 3 here, the last of the three labels, so "three" is shown; the GOSUB inside then
        // adds "nested" before both return.
        basic::on_gosub(b, basic::value(b, k), words, [&](int word) {
            say(b, text(word == 1 ? "one" : word == 2 ? "two" : "three"));
            basic::gosub(b, [&] { say(b, text("nested")); });
        });

        basic::line_number(b, 40);
        basic::read(b, k);
        // k is 2, so on_goto answers 2. It would answer 0 for a selector outside the table, which
        // is the default case.
        switch (basic::on_goto(b, basic::value(b, k), branches)) {
        case 1: say(b, text("first branch")); break;
        case 2: say(b, text("second branch")); break;
        default: say(b, text("no branch")); break;
        }

        basic::line_number(b, 50);
        // Subscript 11 is one past the bound of 10 and raises error 9 before anything is assigned
        // to x.
        trapped([&] { basic::let(b, x, Real(squares.at(b, {11}))); });
        basic::line_number(b, 60);
        trapped([&] { basic::read(b, k); });
        basic::line_number(b, 70);
        basic::read(b, k);
        basic::let(b, grid.at(b, {2, 3}), Real(k) * Real::integer(6));
        basic::print(b, Real(grid.at(b, {2, 3})));
        basic::print_newline(b);

        basic::line_number(b, 80);
        // Goes back to the first item, so name receives "squares" a second time.
        basic::restore(b);
        basic::read(b, name);
        say(b, name + text(" again"));

        // DOS console output through the register interface: AH = 02h, DL = the character.
        basic::line_number(b, 90);
        basic::set_register(b, 1, Real::integer(0x0200));
        basic::set_register(b, 4, Real::integer('*'));
        basic::call_interrupt(b, 0x21);
        basic::print_newline(b);

        basic::line_number(b, 100);
        // push_fre leaves its result pushed instead of returning it; pushed_by turns that into a
        // value print can take. The number depends on how deep the stack has been, so deeper
        // nesting in the statements above would change the expected 2034.
        basic::print(b, Real::pushed_by([](Basic& b) { basic::push_fre(b, -2); }));
        basic::print_newline(b);

        basic::line_number(b, 110);
        // Switches trapping off, so the next error ends the program with a message instead of
        // reaching the handler.
        basic::on_error_goto_0(b);
        // Subscript 5 exceeds the second bound of 4. The error 9 ends the run here, and the text
        // after it must not appear.
        grid.at(b, {0, 5});
        say(b, text("not reached"));
    }
};

TEST(BasicProgram, ShowsWhatItDid) {
    Program program;
    const auto run = test_support::run_program(program.definition, [&](Basic& b) { program.body(b); });
    EXPECT_EQ(run.output,
              "A(10)= 100 \r\n"
              "squares\r\n"
              "three\r\n"
              "nested\r\n"
              "second branch\r\n"
              "err 9 in 50 \r\n"
              "err 2 in 60 \r\n"
              " 42 \r\n"
              "squares again\r\n"
              "*\r\n"
              " 2034 \r\n"  // FRE(-2): the stack words this run has not reached
              "\r\nError 9 at line: 110 ");
    // Ending in an untrapped error still gives return code 0.
    EXPECT_EQ(run.return_code, 0);
}

}  // namespace

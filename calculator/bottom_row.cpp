// The dialogs of the edition without window services: messages, yes/no
// questions, the label rows behind F1 and the error report, all on screen
// row 8, which then gets the label row of the current layer back.
#include "basic/console.hpp"
#include "basic/devices.hpp"
#include "basic/error_trapping.hpp"
#include "basic/system.hpp"
#include "calculator/calculator.hpp"

namespace calculator {

using basic::Real;
using basic::String;

namespace {
constexpr std::int16_t bottom_row_blanks = 39;
}  // namespace

void Calculator::clear_bottom_row() {
    basic::locate(b_, 8, 1);
    print(basic::string_of_code(bottom_row_blanks, ' '));
    basic::locate(b_, 8, 3);
}

void Calculator::bottom_message() {
    line(SourceLine::bottom_message);
    clear_bottom_row();
    print(String(s_.message_text));
    basic::beep(b_);
    wait_any_key();
    close_entry();
    restore_bottom_row();
}

// Only the upper-case "Y" is yes, whatever "(Y/n)" suggests.
bool Calculator::bottom_question(basic::StringConst text) {
    line(SourceLine::bottom_question);
    clear_bottom_row();
    print(String(text));
    wait_any_key();
    const bool yes = basic::compare_strings(b_, String(s_.answer), String(c_.question_yes)).equal;
    restore_bottom_row();
    return yes;
}

// Label rows 0, 1 and 2 one after the other, as long as the space is pressed.
void Calculator::label_rows_help() {
    line(SourceLine::label_rows_help);
    for (std::int16_t i = 0; i <= 2; ++i) {
        basic::locate(b_, 8, 1);
        print(String(label_row(i)));
        wait_any_key();
        if (!basic::compare_strings(b_, String(s_.answer), String(c_.blank)).equal) break;
    }
    restore_bottom_row();
}

// "err:", the error number, "  line:", the line it struck in.
void Calculator::error_report() {
    line(SourceLine::error_report);
    clear_bottom_row();
    print(String(c_.error_prefix));
    basic::print(b_, Real::integer(std::int16_t(basic::err(b_))));
    print(String(c_.error_line_prefix));
    basic::print(b_, Real::integer(std::int16_t(basic::erl(b_))));
    basic::beep(b_);
    wait_any_key();
    close_entry();
    restore_bottom_row();
    basic::resume(b_);
}

}  // namespace calculator

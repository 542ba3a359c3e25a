// The dialogs: the palmtop's window services on interrupt 60h reached
// through the register block, the message box, the yes/no questions, the
// quit menu, the help screen and the info screen.
#include "basic/console.hpp"
#include "basic/registers.hpp"
#include "basic/system.hpp"
#include "calculator/calculator.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace calculator {

using basic::Real;
using basic::String;

namespace {
namespace reg {
constexpr std::int16_t ax = 1, bx = 2, cx = 3, dx = 4, si = 5, di = 6, ds = 8, es = 9;
}
namespace window_function {
constexpr std::int16_t save_area = 0x0800, restore_area = 0x0802, menu = 0x0F01, text_box = 0x1200;
constexpr std::int16_t message_box = 0x1400;
}
constexpr std::int16_t window_services = 0x60;
constexpr std::int16_t palmtop_bios = 0x61;
// The same number as window_function::menu, but it goes to interrupt 61h instead of 60h, so the
// two constants cannot stand in for each other.
constexpr std::int16_t cursor_function = 0x0F01;
constexpr std::int16_t cursor_shown = 2;

// Segments and offsets go into registers as the integers -32768..32767 they are in BASIC.
std::int16_t as_integer(std::uint16_t word) { return std::int16_t(word); }
// Row in the high byte, column in the low one: row 3, column 31 is 799, or 031Fh. Both count from
// 0 here, while basic::locate counts from 1, so window row 0 is screen row 1.
std::int16_t position(std::int16_t row, std::int16_t column) { return std::int16_t(row * 256 + column); }
}  // namespace

// Points DS:SI at the characters of the string, not at its descriptor. Call it after the last
// assignment to the text, because an assignment can give the string a new body and SI would still
// hold the old offset.
void Calculator::set_text_registers(basic::StringVar text) {
    const Real segment = Real::integer(as_integer(b_.word(runtime::work_area::string_seg)));
    basic::set_register(b_, reg::ds, segment);
    // The body's offset is the descriptor's second word.
    basic::set_register(b_, reg::si, Real::integer(as_integer(b_.word(std::uint16_t(text.offset + 2)))));
}

// Save (0800h) or restore (0802h) the rectangle through `screen_save`.
void Calculator::area_call(std::int16_t function, std::int16_t top, std::int16_t left, std::int16_t bottom,
                           std::int16_t right) {
    basic::set_register(b_, reg::ax, Real::integer(function));
    basic::set_register(b_, reg::bx, Real::integer(0));
    basic::set_register(b_, reg::cx, Real::integer(position(bottom, right)));
    basic::set_register(b_, reg::dx, Real::integer(position(top, left)));
    // Both directions use this one buffer, so a second save before the restore would lose the
    // first picture. A restore must name the same rectangle as its save, and dialogs that save an
    // area cannot be nested.
    set_text_registers(s_.screen_save);
    basic::call_interrupt(b_, window_services);
}

void Calculator::save_area(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right) {
    area_call(window_function::save_area, top, left, bottom, right);
}

void Calculator::restore_area(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right) {
    area_call(window_function::restore_area, top, left, bottom, right);
}

std::int16_t Calculator::ask_menu(std::int16_t top, std::int16_t left, basic::StringConst text) {
    basic::set_register(b_, reg::ax, Real::integer(cursor_function));
    basic::set_register(b_, reg::bx, Real::integer(cursor_shown));
    basic::call_interrupt(b_, palmtop_bios);
    // The text needs a BASIC string variable because set_text_registers reads a descriptor. No
    // register carries its length, so text_end has to close the text itself.
    basic::let(b_, s_.dialog_text, String(text) + String(c_.text_end));
    basic::set_register(b_, reg::ax, Real::integer(window_function::menu));
    basic::set_register(b_, reg::bx, Real::integer(0));
    basic::set_register(b_, reg::cx, Real::integer(0x0100));
    basic::set_register(b_, reg::dx, Real::integer(position(top, left)));
    basic::set_register(b_, reg::di, Real::integer(-1));
    set_text_registers(s_.dialog_text);
    basic::set_register(b_, reg::es, Real::integer(as_integer(b_.word(runtime::work_area::string_seg))));
    basic::call_interrupt(b_, window_services);
    // The choice comes back in AL, counted from 0, and the mask drops AH: 0101h gives 1. ask_yes
    // takes 0 as yes and everything else as no.
    return std::int16_t(basic::reg(b_, reg::ax) & 0xFF);
}

void Calculator::show_text_box(std::int16_t top, std::int16_t left, basic::StringVar text) {
    basic::let(b_, s_.dialog_text, String(text) + String(c_.text_end));
    basic::set_register(b_, reg::ax, Real::integer(window_function::text_box));
    basic::set_register(b_, reg::bx, Real::integer(0));
    basic::set_register(b_, reg::dx, Real::integer(position(top, left)));
    set_text_registers(s_.dialog_text);
    basic::call_interrupt(b_, window_services);
}

void Calculator::show_message() {
    if (!edition_.window_dialogs) {
        bottom_message();
        return;
    }
    basic::let(b_, s_.dialog_text, String(s_.message_text) + String(c_.text_end));
    // Measured with text_end included, so the mark counts in the centring. Length 20 gives 256 +
    // (38 - 20) / 2 = 265, which is row 1, column 9. Keep the whole within 38 characters: at 40
    // the sum is 255, and the position is no longer in row 1.
    const std::int16_t length = basic::len(b_, String(s_.dialog_text));
    basic::set_register(b_, reg::ax, Real::integer(window_function::message_box));
    basic::set_register(b_, reg::bx, Real::integer(0));
    basic::set_register(b_, reg::cx, Real::integer(1));
    // Row 1; the column is a real, rounded as it goes into DL.
    basic::set_register(b_, reg::dx, Real::integer(256) + (Real::integer(38) - Real::integer(length)) / Real::integer(2));
    set_text_registers(s_.dialog_text);
    basic::call_interrupt(b_, window_services);
}

void Calculator::message(basic::StringConst text) {
    basic::let(b_, s_.message_text, String(text));
    show_message();
}

// `on_yes` runs while the dialog is still on the screen; the answer tells the
// caller whether to draw what the restored area has covered again.
bool Calculator::ask_yes(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                         basic::StringConst question, Command on_yes) {
    if (!edition_.window_dialogs) {
        const bool yes = bottom_question(question);
        if (yes) (this->*on_yes)();
        return yes;
    }
    save_area(top, left, bottom, right);
    const bool yes = ask_menu(top, left, question) == 0;
    // What the command draws inside the rectangle is lost when the area is restored below; drawing
    // outside it stays. The command must not save an area of its own, as that would overwrite the
    // picture kept for this dialog.
    if (yes) (this->*on_yes)();
    restore_area(top, left, bottom, right);
    return yes;
}

void Calculator::ask_quit() {
    line(SourceLine::ask_quit);
    if (!edition_.window_dialogs) {
        if (bottom_question(c_.quit_question)) b_.call(0x15);  // END, the screen as it is
        return;
    }
    save_area(1, 13, 6, 28);
    const std::int16_t choice = ask_menu(1, 13, c_.quit_question);
    // The area is given back before the choice is acted on, so the message for choice 0 appears
    // over the normal screen. A choice other than 0 or 1 simply returns to the calculator.
    restore_area(1, 13, 6, 28);
    basic::locate(b_, 5, 1);
    if (choice == 1) {
        basic::cls(b_);
        b_.call(0x15);  // END
    }
    if (choice == 0) message(c_.save_not_implemented);
}

void Calculator::help_screen() {
    if (!edition_.window_dialogs) {
        label_rows_help();
        return;
    }
    save_area(0, 0, 4, 39);
    basic::locate(b_, 1, 1);
    print(basic::string_of_code(40, 0xCD));
    basic::locate(b_, 2, 1);
    print(String(label_row(1)) + String(c_.blank));
    basic::locate(b_, 3, 1);
    print(String(label_row(0)) + String(c_.blank));
    basic::locate(b_, 4, 1);
    print(String(label_row(2)) + String(c_.four_blanks));
    basic::locate(b_, 5, 1);
    print(basic::string_of_code(40, 0xCD));
    wait_any_key();
    restore_area(0, 0, 4, 39);
    basic::locate(b_, 5, 1);
}

// Shows two pages in one box: the info text, then, after a key, the keyboard layout in place of
// its rows 4 to 6. It works through the window services alone, so it belongs to the edition with
// window_dialogs.
void Calculator::info_screen() {
    save_area(0, 2, 7, 39);
    show_text_box(0, 2, s_.info_text);
    basic::locate(b_, 1, 22);
    wait_any_key();
    for (std::int16_t row = 4; row <= 6; ++row) {
        basic::locate(b_, row, 5);
        print(String(s_.blank31));
        basic::print_newline(b_);
    }
    basic::locate(b_, 4, 5);
    print(String(english_keyboard() ? c_.english_keyboard : c_.german_keyboard));
    basic::locate(b_, 1, 22);
    wait_any_key();
    // One restore serves both pages, because the second prints inside the rectangle saved at the
    // start.
    restore_area(0, 2, 7, 39);
}

}  // namespace calculator

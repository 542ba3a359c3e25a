/*
 * Declares one object that drives the calculator by calling BASIC services through b_ and
 * addressing memory through the handles in s_. Keys lead to commands through tables of member
 * function pointers, so a command takes no arguments and returns nothing; operands and results
 * pass through the stack, the registers and the work variables of CalcState. Helpers that do take
 * arguments or return a value support the commands and dialogs. One set of dialogs is confined to
 * screen row 8, for the edition without window services.
 */
#pragma once
// The calculator program: its start-up, key loop, commands, screen and
// dialogs, written as the compiled BASIC program does them.  Every value
// lives in the data segment (CalcState) and every step is a library service;
// the C++ only sequences the calls.
#include <array>
#include <cstdint>
#include <span>

#include "basic/arrays.hpp"
#include "basic/basic.hpp"
#include "basic/strings.hpp"
#include "basic/values.hpp"
#include "calculator/calc_state.hpp"
#include "calculator/edition.hpp"
#include "calculator/source_lines.hpp"

namespace calculator {

// An object holds four references and no calculator data of its own. That is why run(true) can
// pick up a resumed program with a newly made object: what matters is already in the machine's
// memory.
class Calculator {
public:
    // c_ is bound to the constants inside the state passed in, so the state, the edition and the
    // Basic object must outlive the calculator; a temporary state or edition would leave a
    // dangling reference.
    Calculator(basic::Basic& basic, const CalcState& state, const Edition& edition)
        : b_(basic), s_(state), c_(state.constants), edition_(edition) {}

    // The whole run: start-up, then the main loop until the quit menu ends
    // the program.  A resumed program's state is in its memory already: it
    // starts at the main loop.
    void run(bool resumed = false);

    using Command = void (Calculator::*)();

private:
    // In these tables the position of an entry is what ties it to a key, so inserting or removing
    // one moves the commands behind it to other keys. No table may grow past 28 without enlarging
    // CalcState::command_targets as well.
    static const std::array<Command, 14> direct_commands;
    static const std::array<Command, 28> layer_0_commands;
    static const std::array<Command, 28> layer_1_commands;
    static const std::array<Command, 28> unfinished_layer_1_commands;

    // The start of a numbered line, in the edition that keeps the numbers.
    void line(SourceLine source_line);

    // main_loop.cpp
    void start_up();
    void read_min_depths();
    void main_loop();
    void handle_key();
    void wait_key();
    // The row 8 dialogs look at s_.answer straight after this call to learn which key was pressed,
    // so nothing that changes answer may come between.
    void wait_any_key();
    void translate_key();
    void translate(basic::StringVar from, basic::StringVar to);
    bool english_keyboard();
    bool key_is(char code);
    void finish_entry();
    // bottom_message() and error_report() call this after the key press and before the label row
    // returns; bottom_question() and label_rows_help() do not call it.
    void close_entry();
    void echo_key();
    void print(const basic::String& text);
    void general_error_handler();
    // A span carries its own length, so the list of 14 and the lists of 28 can go through the same
    // dispatch() without being copied.
    std::span<const Command> layer_commands(std::int16_t layer) const;
    void dispatch(std::int16_t k, std::span<const Command> commands);

    // dialogs.cpp
    void area_call(std::int16_t function, std::int16_t top, std::int16_t left, std::int16_t bottom,
                   std::int16_t right);
    void set_text_registers(basic::StringVar text);
    void save_area(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right);
    void restore_area(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right);
    std::int16_t ask_menu(std::int16_t top, std::int16_t left, basic::StringConst text);
    void show_text_box(std::int16_t top, std::int16_t left, basic::StringVar text);
    // on_yes is a Command, so the action must be a member without arguments or result, such as
    // clear_stack_now() or clear_registers_now().
    bool ask_yes(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                 basic::StringConst question, Command on_yes);
    void show_message();
    void message(basic::StringConst text);
    void ask_quit();
    void help_screen();
    void info_screen();

    // bottom_row.cpp: the dialogs of the edition without window services.
    void clear_bottom_row();
    // Takes its text from s_.message_text, which must be set before the call, then beeps and holds
    // the text on the row until a key comes.
    void bottom_message();
    // Reads a single key and compares it with c_.question_yes, so any other key counts as no. That
    // constant is declared only for editions without window_dialogs.
    bool bottom_question(basic::StringConst text);
    // Row 0 appears first, a space brings row 1 and another space row 2. The key after row 2 ends
    // the help whatever it is.
    void label_rows_help();
    // Ends with basic::resume, so it belongs in an error handler: in BASIC, RESUME without a
    // pending error is itself an error. The label row is restored first, because resume gives
    // control back to the program.
    void error_report();

    // display.cpp
    void draw_template();
    void redraw_stack();
    void redraw_registers();
    void show_formula();
    // Every row 8 dialog that waits for a key must finish with this call, or its text would stay
    // where the labels belong.
    void restore_bottom_row();

    // commands_stack.cpp
    void stack_lift();
    void drop();
    void dup();
    // These three wrappers fix the text so that each has the argument-free shape of a Command. The
    // wording comes from the edition.
    void say_too_few() { message(c_.too_few_parameters); }
    void say_overflow() { message(c_.stack_overflow); }
    void say_empty() { message(c_.stack_empty); }
    void cmd_undrop();
    void cmd_swap();
    void cmd_rot();
    void cmd_over();
    void cmd_pick();
    void cmd_clear_stack();
    void clear_stack_now();
    void cmd_clear_registers();
    void clear_registers_now();
    void cmd_pi();
    void cmd_chs();
    void cmd_eex();
    void cmd_fix();
    void cmd_angle_mode();
    void cmd_layer_normal();
    void cmd_layer_stat();
    bool register_number_valid();
    std::int16_t register_number();
    void cmd_store();
    void cmd_recall();

    // commands_math.cpp
    void cmd_add();
    void cmd_sub();
    void cmd_mul();
    void cmd_div();
    void cmd_power();
    void cmd_sin();
    void cmd_cos();
    void cmd_tan();
    bool arcsine();
    void cmd_asin();
    void cmd_acos();
    void cmd_atan();
    void cmd_log10();
    void cmd_exp10();
    void cmd_ln();
    void cmd_exp();
    void cmd_square();
    void cmd_sqrt();
    void cmd_factorial();
    void cmd_interpolate();
    void cmd_to_hours();
    void cmd_to_hms();
    void cmd_percent_change();
    void cmd_percent_split();
    void cmd_rect_to_polar();
    void cmd_polar_to_rect();
    void cmd_reciprocal();
    void cmd_undefined();
    void binary_result(const basic::Real& value);

    // statistics.cpp
    void cmd_window_normal();
    void cmd_window_x();
    void cmd_window_y();
    void cmd_window_regression();
    void set_window(basic::StringConst labels, std::int16_t base);
    void cmd_mode_sd();
    void cmd_mode_rg();
    void stat_reset();
    void clear_data_now();
    void cmd_sigma_plus();
    void cmd_sigma_plus_n();
    void cmd_sigma_minus();
    void cmd_sigma_minus_n();
    void accumulate();
    void accumulate_transformed(const basic::Real& x, const basic::Real& y);
    void add_to(std::int16_t sum, const basic::Real& term);
    // The destination comes first, as in an assignment; both are plain integers, so swapped
    // arguments would compile.
    void copy_register(std::int16_t to, std::int16_t from);
    bool point_on_stack(std::int16_t weight_levels);
    void show_count();
    void cmd_stat_compute();
    void stat_compute();
    basic::Real deviation(std::int16_t squares, std::int16_t sum, bool sample);
    void cmd_choose_fit();
    void cmd_best_fit();
    void apply_transform(basic::SingleVar transform);
    void undo_transform(basic::SingleVar transform);
    void cmd_estimate_x();
    void cmd_estimate_y();
    bool rg_mode();

    // unfinished_statistics.cpp
    void cmd_sum_x();
    void cmd_sum_y();
    void cmd_collect_pairs();
    void cmd_dummy();

    // plot.cpp
    void cmd_plot();
    void input_real(basic::StringConst prompt, basic::DoubleVar target);
    void ask_plot_window();
    void leave_plot_screen();
    void draw_axes();
    void draw_curve();
    void plot_point(const basic::Real& x, const basic::Real& y);
    basic::Real screen_column(const basic::Real& x);
    basic::Real screen_row(const basic::Real& y);

    // The integer variables as compiled code reads and writes them.
    std::int16_t get(basic::IntVar variable) const { return basic::value(b_, variable); }
    // s_ is const and yet this changes a variable: the handle stays the same and the value is
    // written to the data segment through b_.
    void set(basic::IntVar variable, std::int16_t value) { basic::let(b_, variable, value); }
    // Stack level n (1 = x) and slot i of the stack, register i.
    basic::DoubleVar level(std::int16_t n) { return slot(std::int16_t(get(s_.depth) - n + 1)); }
    // level() counts down from the top: with depth 5, level 1 is slot 5 and level 5 is slot 1.
    // Level 6 would be slot 0, so the depth has to be checked before deeper operands are used. The
    // depth is read at each call, so after it changes the same level number names a different
    // slot.
    basic::DoubleVar slot(std::int16_t i) { return s_.stack.at(b_, {i}); }
    basic::DoubleVar reg(std::int16_t i) { return s_.registers.at(b_, {i}); }
    // Reads the string array in the data segment, not the constants in c_.label_rows. Its upper
    // bound is 6, so i runs from 0 to 6.
    basic::StringVar label_row(std::int16_t i) { return s_.key_label_rows.at(b_, {i}); }

    basic::Basic& b_;
    const CalcState& s_;
    const Constants& c_;
    const Edition& edition_;
};

}  // namespace calculator

// Start-up, the key wait, number entry, the main loop's rules and the
// general error handler.
#include <array>

#include "basic/console.hpp"
#include "basic/control_flow.hpp"
#include "basic/data.hpp"
#include "basic/error_trapping.hpp"
#include "basic/number_strings.hpp"
#include "basic/registers.hpp"
#include "basic/system.hpp"
#include "calculator/calculator.hpp"

namespace calculator {

using basic::Real;
using basic::String;

namespace {
constexpr std::int16_t cursor_period_polls = 120;
constexpr std::int16_t cursor_blank_polls = 60;
constexpr std::int16_t screen_save_bytes = 330;
constexpr std::int16_t first_layered_item = 15;  // DATA item of the first layered minimum depth
constexpr std::uint16_t overflow_error = 6;
}  // namespace

// The commands of the direct list and of the two layers of the layered list, by key position.
using C = Calculator;
const std::array<Calculator::Command, 14> Calculator::direct_commands = {
    &C::cmd_undrop, &C::cmd_swap, &C::cmd_rot, &C::cmd_over, &C::cmd_pick, &C::cmd_clear_stack,
    &C::cmd_clear_registers, &C::cmd_pi, &C::cmd_chs, &C::cmd_eex, &C::cmd_fix, &C::cmd_angle_mode,
    &C::cmd_layer_normal, &C::cmd_layer_stat,
};
const std::array<Calculator::Command, 28> Calculator::layer_0_commands = {
    &C::cmd_add, &C::cmd_sub, &C::cmd_mul, &C::cmd_div, &C::cmd_sin, &C::cmd_asin, &C::cmd_cos,
    &C::cmd_acos, &C::cmd_tan, &C::cmd_atan, &C::cmd_log10, &C::cmd_exp10, &C::cmd_ln, &C::cmd_exp,
    &C::cmd_square, &C::cmd_sqrt, &C::cmd_factorial, &C::cmd_interpolate, &C::cmd_store, &C::cmd_recall,
    &C::cmd_to_hours, &C::cmd_to_hms, &C::cmd_percent_change, &C::cmd_percent_split, &C::cmd_rect_to_polar,
    &C::cmd_polar_to_rect, &C::cmd_reciprocal, &C::cmd_power,
};
const std::array<Calculator::Command, 28> Calculator::layer_1_commands = {
    &C::cmd_add, &C::cmd_sub, &C::cmd_mul, &C::cmd_div, &C::cmd_window_normal, &C::cmd_undefined,
    &C::cmd_undefined, &C::cmd_undefined, &C::cmd_undefined, &C::cmd_undefined, &C::cmd_window_regression,
    &C::cmd_choose_fit, &C::cmd_window_x, &C::cmd_window_y, &C::cmd_sigma_plus, &C::cmd_sigma_plus_n,
    &C::cmd_stat_compute, &C::cmd_undefined, &C::cmd_store, &C::cmd_recall, &C::cmd_mode_sd, &C::cmd_mode_rg,
    &C::cmd_best_fit, &C::cmd_plot, &C::cmd_estimate_x, &C::cmd_estimate_y, &C::cmd_sigma_minus,
    &C::cmd_sigma_minus_n,
};
// The statistics layer before it was finished: two sums that only name
// themselves, the pairs collected into the data arrays, and a placeholder.
const std::array<Calculator::Command, 28> Calculator::unfinished_layer_1_commands = {
    &C::cmd_add, &C::cmd_sub, &C::cmd_mul, &C::cmd_div, &C::cmd_sum_x, &C::cmd_sum_y, &C::cmd_dummy,
    &C::cmd_dummy, &C::cmd_dummy, &C::cmd_dummy, &C::cmd_dummy, &C::cmd_dummy, &C::cmd_dummy, &C::cmd_dummy,
    &C::cmd_dummy, &C::cmd_dummy, &C::cmd_dummy, &C::cmd_dummy, &C::cmd_collect_pairs, &C::cmd_dummy,
    &C::cmd_dummy, &C::cmd_dummy, &C::cmd_dummy, &C::cmd_dummy, &C::cmd_dummy, &C::cmd_dummy, &C::cmd_dummy,
    &C::cmd_dummy,
};

void Calculator::line(SourceLine source_line) {
    if (edition_.reports_error_line) basic::line_number(b_, line_number_of(source_line));
}

void Calculator::run(bool resumed) {
    if (!resumed) start_up();
    // The general error handler resumes at the top of the main loop, with the
    // machine stack as it was when the loop began: a command abandoned inside
    // its GOSUB leaves no return address behind.
    const std::uint16_t loop_sp = b_.regs().sp;
    for (;;) {
        basic::trap_errors(s_.general_error_handler, [this] { main_loop(); },
                           [this, loop_sp] {
                               b_.regs().sp = loop_sp;
                               general_error_handler();
                           });
    }
}

void Calculator::start_up() {
    // 1.
    line(SourceLine::start_up);
    b_.call(0x05);  // CLEAR
    set(s_.max_depth, edition_.max_depth);
    set(s_.max_register_number, edition_.max_register_number);
    set(s_.tos_digits, 15);
    set(s_.depth, 0);
    set(s_.key_layer, 0);
    if (edition_.statistics_layer) {
        set(s_.window_base, 1);
        basic::let(b_, s_.window_labels, String(c_.labels_normal));
        set(s_.stat_mode, 1);
        basic::let(b_, s_.fit_x, Real::integer(1));
        basic::let(b_, s_.fit_y, Real::integer(1));
    }
    // 2. Degree mode.
    basic::let(b_, s_.pi_value, Real::integer(4) * basic::atn(Real::integer(1)));
    basic::let(b_, s_.to_radians, Real(s_.pi_value) / Real::integer(180));
    basic::let(b_, s_.from_radians, Real::integer(180) / Real(s_.pi_value));
    basic::let(b_, s_.hundred, Real::integer(100));
    basic::let(b_, s_.sixty, Real::integer(60));
    // 3.
    line(SourceLine::start_texts);
    basic::let(b_, s_.blank23, basic::string_of_code(23, ' '));
    basic::let(b_, s_.digit_keys, String(c_.digit_keys));
    if (edition_.translates_keys) {
        basic::let(b_, s_.english_from, String(c_.english_from));
        basic::let(b_, s_.english_to, String(c_.english_to));
        basic::let(b_, s_.keypad_from, String(c_.keypad_from));
        basic::let(b_, s_.keypad_to, String(c_.keypad_to));
    }
    basic::let(b_, s_.direct_keys, String(c_.direct_keys));
    basic::let(b_, s_.layered_keys, String(c_.layered_keys));
    if (edition_.statistics_layer) {
        for (std::int16_t i = 0; i <= 6; ++i)
            basic::let(b_, s_.formula_parts.at(b_, {i}), String(c_.formula_parts[std::size_t(i)]));
    }
    if (edition_.window_dialogs) {
        basic::let(b_, s_.info_text, String(c_.info_text));
        basic::let(b_, s_.blank31, basic::string_of_code(31, ' '));
    }
    // 4. The keyboard layout code comes back in DL.
    line(SourceLine::start_label_rows);
    basic::cls(b_);
    if (edition_.window_dialogs) {
        basic::set_register(b_, 1, Real::integer(0x2800));
        basic::call_interrupt(b_, 0x61);
        basic::let(b_, s_.layout_code, Real::integer(std::int16_t(std::int16_t(basic::reg(b_, 4)) % 256)));
    }
    // 5. Only the edition that asks the palmtop knows its keyboard.
    const bool english = edition_.window_dialogs && english_keyboard();
    for (std::int16_t i = 0; i <= 6; ++i) {
        const basic::StringConst row = i == 2 && english ? c_.label_row_2_english : c_.label_rows[std::size_t(i)];
        basic::let(b_, label_row(i), String(row));
    }
    // 6.
    read_min_depths();
    // 7.
    line(SourceLine::start_error_handler);
    if (edition_.window_dialogs) basic::let(b_, s_.screen_save, basic::string_of_code(screen_save_bytes, 0));
    // 8.
    basic::on_error_goto(b_, s_.general_error_handler);
    // 9. The template's credits stay until the first command redraws the stack.
    draw_template();
    if (!edition_.window_dialogs) return;
    close_entry();
    redraw_registers();
    info_screen();
}

// Without direct minimum depths the layered ones are the first DATA items.
void Calculator::read_min_depths() {
    line(SourceLine::read_min_depths);
    basic::restore(b_, 0);
    if (edition_.checks_direct_depth()) {
        for (std::int16_t i = 1; i <= 15; ++i) basic::read(b_, s_.min_depth_direct.at(b_, {i}));
        basic::restore(b_, first_layered_item);
    }
    for (std::int16_t i = 1; i <= 56; ++i) basic::read(b_, s_.min_depth_layered.at(b_, {i}));
}

bool Calculator::english_keyboard() {
    return basic::compare(b_, Real(s_.layout_code), Real::integer(0)) == basic::Comparison::equal;
}

void Calculator::main_loop() {
    for (;;) {
        line(SourceLine::main_loop);
        wait_key();
        translate_key();
        handle_key();
    }
}

// The rules of the main loop, the first that matches.
void Calculator::handle_key() {
    // 1. A digit or the point.
    line(SourceLine::rule_digit);
    if (basic::instr(b_, String(s_.digit_keys), String(s_.last_key)) > 0) {
        if (get(s_.entry_active) == 0) {
            stack_lift();
            redraw_stack();
            basic::locate(b_, 5, 1);
            print(String(s_.blank23));
        }
        basic::let(b_, s_.entry_text, String(s_.entry_text) + String(s_.last_key));
        set(s_.entry_active, 1);
        return;
    }
    // 2. Backspace.
    line(SourceLine::rule_backspace);
    if (key_is(keys::backspace)) {
        const std::int16_t typed = basic::len(b_, String(s_.entry_text));
        if (typed > 1) {
            basic::let(b_, s_.entry_text, basic::left(String(s_.entry_text), std::int16_t(typed - 1)));
            basic::locate(b_, 5, 1);
            print(String(s_.entry_text) + String(c_.two_blanks));
        } else if (get(s_.entry_active) == 1) {
            drop();
            close_entry();
            redraw_stack();
        }
        return;
    }
    // 3. An extended key: character 0 and the scan code.
    line(SourceLine::rule_extended_key);
    if (basic::len(b_, String(s_.last_key)) == 2) {
        finish_entry();
        const std::int16_t scan = basic::asc(b_, basic::right(String(s_.last_key), 1));
        if (scan == keys::scan_del) drop();
        if (scan == keys::scan_f1) help_screen();
        close_entry();
        return;
    }
    // 4.
    line(SourceLine::rule_escape);
    if (key_is(keys::escape)) {
        finish_entry();
        ask_quit();
        close_entry();
        return;
    }
    // 5.
    line(SourceLine::rule_enter);
    if (key_is(keys::enter)) {
        finish_entry();
        if (get(s_.entry_active) == 0) dup();
        close_entry();
        return;
    }
    // 6. The direct list: a refused command leaves the entry open.  An
    // edition without direct minimum depths leaves the checks to the commands.
    line(SourceLine::rule_direct_key);
    if (const std::int16_t k = basic::instr(b_, String(s_.direct_keys), String(s_.last_key)); k > 0) {
        finish_entry();
        echo_key();
        if (!edition_.checks_direct_depth() || get(s_.min_depth_direct.at(b_, {k})) <= get(s_.depth)) {
            dispatch(k, direct_commands);
            close_entry();
        } else {
            say_too_few();
        }
        return;
    }
    // 7. The layered list, in the current layer.
    line(SourceLine::rule_layered_key);
    if (const std::int16_t k = basic::instr(b_, String(s_.layered_keys), String(s_.last_key)); k > 0) {
        finish_entry();
        echo_key();
        const std::int16_t layer = get(s_.key_layer);
        const auto min_depth = s_.min_depth_layered.at(b_, {std::int16_t(layer * keys::layered_key_count + k)});
        if (get(min_depth) <= get(s_.depth)) {
            dispatch(k, layer_commands(layer));
        } else {
            say_too_few();
        }
        close_entry();
        return;
    }
    // 8. The info screen is one of the window services.
    if (edition_.window_dialogs && key_is(keys::tab)) {
        info_screen();
        return;
    }
    // 9.
    line(SourceLine::rule_undefined_key);
    message(c_.key_not_defined);
}

std::span<const Calculator::Command> Calculator::layer_commands(std::int16_t layer) const {
    if (layer == 0) return layer_0_commands;
    return edition_.statistics_layer ? std::span<const Command>(layer_1_commands)
                                     : std::span<const Command>(unfinished_layer_1_commands);
}

void Calculator::dispatch(std::int16_t k, std::span<const Command> commands) {
    basic::on_gosub(b_, k, std::span(s_.command_targets.data(), commands.size()),
                    [&](int selected) { (this->*commands[std::size_t(selected - 1)])(); });
}

void Calculator::wait_key() {
    line(SourceLine::key_wait);
    while (!basic::key_waiting(b_)) {
        // 1. The entry cursor shows in the second half of every period of polls.
        const std::int16_t count = std::int16_t(get(s_.blink_count) + 1);
        set(s_.blink_count, count);
        basic::let(b_, s_.cursor_glyph, count > cursor_blank_polls ? basic::chr(0xB0) : String(c_.blank));
        if (count == cursor_period_polls) set(s_.blink_count, 0);
        // 2.
        basic::locate(b_, 5, 1);
        basic::cursor_visible(b_, false);
        if (basic::len(b_, String(s_.entry_text)) > 0) print(String(s_.entry_text) + String(s_.cursor_glyph));
    }
    line(SourceLine::key_read);
    basic::let(b_, s_.last_key, String(c_.blank));
    echo_key();
    basic::let(b_, s_.last_key, basic::inkey());
}

void Calculator::wait_any_key() {
    do {
        basic::let(b_, s_.answer, basic::inkey());
    } while (basic::len(b_, String(s_.answer)) == 0);
}

void Calculator::translate_key() {
    if (edition_.translates_keys) {
        if (english_keyboard()) translate(s_.english_from, s_.english_to);
        translate(s_.keypad_from, s_.keypad_to);
    }
}

void Calculator::translate(basic::StringVar from, basic::StringVar to) {
    const std::int16_t k = basic::instr(b_, String(from), String(s_.last_key));
    if (k > 0) basic::let(b_, s_.last_key, basic::mid(String(to), k, 1));
}

bool Calculator::key_is(char code) {
    return basic::compare_strings(b_, String(s_.last_key), basic::chr(std::int16_t(std::uint8_t(code)))).equal;
}

// VAL reads a number of more than 308 digits as an infinity, which no
// display could show: such an entry is the overflow error instead.
void Calculator::finish_entry() {
    line(SourceLine::finish_entry);
    if (get(s_.entry_active) != 1) return;
    basic::let(b_, s_.t, basic::val(String(s_.entry_text)));
    if (basic::compare(b_, basic::abs(Real(s_.t)), Real(c_.largest_real)) == basic::Comparison::greater)
        basic::error(b_, overflow_error);
    basic::let(b_, level(1), Real(s_.t));
    redraw_stack();
}

void Calculator::close_entry() {
    line(SourceLine::close_entry);
    redraw_stack();
    set(s_.entry_active, 0);
    basic::let(b_, s_.entry_text, String(c_.empty));
}

void Calculator::echo_key() {
    line(SourceLine::echo_key);
    basic::locate(b_, 2, 7);
    print(String(s_.last_key));
}

void Calculator::print(const String& text) { basic::print(b_, text); }

// An error that struck while the plot had the graphics screen brings the
// whole text screen back, not only its fields.
void Calculator::general_error_handler() {
    if (edition_.reports_error_line) {
        error_report();
        return;
    }
    basic::screen(b_, 0);
    if (get(s_.plot_screen) == 1) leave_plot_screen();
    redraw_stack();
    redraw_registers();
    close_entry();
    basic::let(b_, s_.message_text,
               String(c_.error_prefix) + basic::str(Real::integer(std::int16_t(basic::err(b_)))) + String(c_.blank));
    show_message();
    basic::resume(b_);
}

}  // namespace calculator

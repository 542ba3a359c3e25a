#pragma once
// CalcState: the calculator's whole state, laid out in the program's data
// segment as the compiled program has it (variables, arrays with their
// descriptors, string descriptors), together with the program's constants
// (the texts in its constant area, the numbers in its initialized data).
// Nothing here lives in the host: two machines never share a value.
#include <array>
#include <optional>

#include "basic/arrays.hpp"
#include "basic/labels.hpp"
#include "basic/program_definition.hpp"
#include "basic/strings.hpp"
#include "basic/values.hpp"
#include "calculator/edition.hpp"

namespace calculator {

// The texts the program uses as constants, by their place in the constant area.
struct Constants {
    basic::StringConst too_few_parameters, stack_overflow, stack_empty, key_not_defined, wrong_parameter;
    basic::StringConst result_is_complex, argument_range, not_enough_data, save_not_implemented;
    basic::StringConst empty, error_prefix, blank, two_blanks, four_blanks, degree, radian, ready, clearing;
    basic::StringConst count_cover, new_parameter, english_keyboard, german_keyboard, depth_format;
    basic::StringConst count_open_rg, count_close_rg, count_open_sd, count_close_sd, equals;
    basic::StringConst prompt_x_min, prompt_x_max, prompt_y_min, prompt_y_max, fit_choice_row, answer_yes;
    basic::StringConst fit_x_keys, fit_y_keys;
    basic::StringConst clear_stack_question, clear_registers_question, clear_data_menu, quit_question, text_end;
    basic::StringConst labels_normal, labels_x, labels_y, labels_regression;
    basic::StringConst digit_keys, english_from, english_to, keypad_from, keypad_to, direct_keys, layered_keys;
    basic::StringConst info_text;
    std::array<basic::StringConst, 6> template_rows;
    std::array<basic::StringConst, 7> label_rows;
    basic::StringConst label_row_2_english;
    std::array<basic::StringConst, 7> formula_parts;
    basic::DoubleVar hms_factor;    // 0.006 = 60 / 10000
    basic::DoubleVar largest_real;  // 1.7976931348623157E308
    // Only in the edition that asks on the bottom row and has no statistics.
    basic::StringConst question_yes, error_line_prefix, sum_x, sum_y, dummy;
};

struct CalcState {
    basic::Array<basic::DoubleVar> stack;
    basic::IntVar depth, max_depth;
    basic::Array<basic::DoubleVar> registers;
    basic::IntVar max_register_number, window_base;
    basic::StringVar window_labels;
    basic::IntVar tos_digits, key_layer, stat_mode, stat_x_offset;
    basic::SingleVar fit_x, fit_y;
    basic::DoubleVar pi_value, to_radians, from_radians;
    basic::StringVar entry_text;
    basic::IntVar entry_active;
    basic::StringVar last_key;
    basic::IntVar blink_count;
    basic::StringVar cursor_glyph, message_text;
    basic::SingleVar layout_code;
    basic::Array<basic::IntVar> min_depth_direct, min_depth_layered;
    basic::Array<basic::StringVar> key_label_rows, formula_parts;
    basic::StringVar screen_save;
    basic::DoubleVar plot_x_min, plot_x_max, plot_y_min, plot_y_max;

    // Texts built at start.
    basic::StringVar blank23, blank31, digit_keys, english_from, english_to, keypad_from, keypad_to;
    basic::StringVar direct_keys, layered_keys, info_text;
    basic::DoubleVar hundred, sixty;  // used by the hour conversions

    // Work variables of the commands, as the program's globals.
    basic::DoubleVar t, a, b, h, m, sec, f, k, r, theta;
    basic::DoubleVar sx, sy, dx, x, w;
    basic::DoubleVar u_mean, v_mean, u_deviation, v_deviation, px, py;
    basic::IntVar plot_screen;  // 1 while the plot has the graphics screen
    basic::StringVar answer;       // a key read by a dialog
    basic::StringVar dialog_text;  // a text handed to the window services

    Constants constants;

    // The places in the code the library transfers control to: the targets
    // of the command dispatch (ON k GOSUB, one per key position of the
    // longest list) and the error handlers.
    std::array<basic::Label, 28> command_targets;
    basic::ErrorHandler general_error_handler, plot_error_handler;

    // The pairs the unfinished statistics layer collects, in the edition that has it.
    std::optional<basic::Array<basic::DoubleVar>> data_x, data_y;
};

// Declares the whole state in a program being defined.
CalcState declare_state(basic::ProgramDefinition& definition, const Edition& edition);

}  // namespace calculator

#pragma once
// What the editions of the calculator that share this code set differently:
// sizes, key lists, texts, and the few behaviours that differ in kind, each
// a switch named after what it turns on.  Edition 2.01 has them all; the
// earlier edition 1.1 asks and tells on the bottom screen row, reads its keys
// as typed, has an unfinished statistics layer and names the source line of
// an error.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "calculator/key_tables.hpp"
#include "calculator/texts.hpp"
#include "calculator/texts_11.hpp"

namespace calculator {

struct Edition {
    std::string_view program_file;
    std::int16_t max_depth = 0;
    std::int16_t stack_upper_bound = 100;  // the array has room for index 100 whatever the depth
    std::int16_t register_upper_bound = 0;
    std::int16_t max_register_number = 0;
    // The data arrays of the unfinished statistics layer (0: none).
    std::int16_t data_x_upper_bound = 0;
    std::int16_t data_y_upper_bound = 0;

    std::string_view direct_keys;
    std::string_view layered_keys;
    // The program's DATA; without direct minimum depths the direct keys run unchecked.
    std::span<const std::string_view> min_depth_direct_data;
    std::span<const std::string_view> min_depth_layered_data;

    std::array<std::string_view, 6> template_rows{};
    std::array<std::string_view, 7> label_rows{};  // row 2 as on the German keyboard
    std::string_view too_few_parameters;
    std::string_view stack_overflow;
    std::string_view stack_empty;
    std::string_view error_prefix;
    // The questions: menus of the window services, or texts for the bottom row.
    std::string_view clear_stack_question;
    std::string_view clear_registers_question;
    std::string_view quit_question;

    // The English keyboard table and the keypad letters.
    bool translates_keys = false;
    // Dialogs, the help and info screens through the window services, and the
    // keyboard layout from the palmtop BIOS; otherwise everything on row 8.
    bool window_dialogs = false;
    // Layer 1 computes statistics and the register window moves through them.
    bool statistics_layer = false;
    // The lines keep their numbers in `line_number`, and the error report names them.
    bool reports_error_line = false;

    bool checks_direct_depth() const { return !min_depth_direct_data.empty(); }
};

inline constexpr Edition edition_201 = {
    .program_file = "STAKULUS.COM",
    .max_depth = 99,
    .stack_upper_bound = 100,
    .register_upper_bound = 46,
    .max_register_number = 45,
    .direct_keys = keys::direct_keys,
    .layered_keys = keys::layered_keys,
    .min_depth_direct_data = keys::min_depth_direct_data,
    .min_depth_layered_data = keys::min_depth_layered_data,
    .template_rows = texts::template_rows,
    .label_rows = {texts::label_row_0, texts::label_row_1, texts::label_row_2_german, texts::label_row_3,
                   texts::label_row_4, texts::label_row_5, texts::label_row_6},
    .too_few_parameters = texts::too_few_parameters,
    .stack_overflow = texts::stack_overflow,
    .stack_empty = texts::stack_empty,
    .error_prefix = texts::error_prefix,
    .clear_stack_question = texts::clear_stack_menu,
    .clear_registers_question = texts::clear_registers_menu,
    .quit_question = texts::quit_menu,
    .translates_keys = true,
    .window_dialogs = true,
    .statistics_layer = true,
    .reports_error_line = false,
};

inline constexpr Edition edition_11 = {
    .program_file = "STAKUL11.COM",
    .max_depth = 100,
    .stack_upper_bound = 100,
    .register_upper_bound = 10,
    .max_register_number = 10,
    .data_x_upper_bound = 50,
    .data_y_upper_bound = 10,
    .direct_keys = keys::direct_keys_11,
    .layered_keys = keys::layered_keys,
    .min_depth_direct_data = {},
    .min_depth_layered_data = keys::min_depth_layered_data_11,
    .template_rows = texts_11::template_rows,
    .label_rows = {texts::label_row_0, texts_11::label_row_1, texts_11::label_row_2, texts::label_row_3,
                   texts::label_row_4, texts_11::label_row_5, texts_11::label_row_6},
    .too_few_parameters = texts_11::too_few_parameters,
    .stack_overflow = texts_11::stack_overflow,
    .stack_empty = texts_11::stack_empty,
    .error_prefix = texts_11::error_prefix,
    .clear_stack_question = texts_11::clear_stack_question,
    .clear_registers_question = texts_11::clear_registers_question,
    .quit_question = texts_11::leave_question,
    .translates_keys = false,
    .window_dialogs = false,
    .statistics_layer = false,
    .reports_error_line = true,
};

}  // namespace calculator

/*
 * Reserves the calculator's variables, arrays, constants, dispatch labels and error handlers in a
 * program being defined, and returns the handles by which they are reached later. declare_state
 * works through the members of CalcState in order, and declare_constants and command_targets fill
 * in their groups on the way. The edition decides the wording of some texts, the size of several
 * arrays and which optional parts exist. Only the constants get their content here; the variables
 * are merely given a place.
 */
#include "calculator/calc_state.hpp"

#include <bit>

#include "calculator/key_tables.hpp"
#include "calculator/texts.hpp"

namespace calculator {

namespace {
// Each text() call adds one constant to the definition, so the order of these statements is the
// order of declaration, and a text inserted in the middle comes ahead of those below it. The
// fields behind an edition flag near the end stay as default construction leaves them when the
// flag does not apply, so they may be used only in editions that declare them.
Constants declare_constants(basic::ProgramDefinition& d, const Edition& edition) {
    using namespace std::string_view_literals;
    const auto text = [&d](std::string_view t) { return basic::string_constant(d, t); };
    Constants c;
    c.too_few_parameters = text(edition.too_few_parameters);
    c.stack_overflow = text(edition.stack_overflow);
    c.stack_empty = text(edition.stack_empty);
    c.key_not_defined = text(texts::key_not_defined);
    c.wrong_parameter = text(texts::wrong_parameter);
    c.result_is_complex = text(texts::result_is_complex);
    c.argument_range = text(texts::argument_range);
    c.not_enough_data = text(texts::not_enough_data);
    c.save_not_implemented = text(texts::save_not_implemented);
    c.empty = text("");
    c.error_prefix = text(edition.error_prefix);
    c.blank = text(" ");
    c.two_blanks = text("  ");
    c.four_blanks = text("    ");
    c.degree = text(texts::degree);
    c.radian = text(texts::radian);
    c.ready = text(texts::ready);
    c.clearing = text(texts::clearing);
    c.count_cover = text(texts::layer_normal_count_cover);
    c.new_parameter = text(texts::new_parameter);
    c.english_keyboard = text(texts::english_keyboard);
    c.german_keyboard = text(texts::german_keyboard);
    c.depth_format = text(texts::depth_format);
    c.count_open_rg = text(texts::count_open_rg);
    c.count_close_rg = text(texts::count_close_rg);
    c.count_open_sd = text(texts::count_open_sd);
    c.count_close_sd = text(texts::count_close_sd);
    c.equals = text("=");
    c.prompt_x_min = text(texts::prompt_x_min);
    c.prompt_x_max = text(texts::prompt_x_max);
    c.prompt_y_min = text(texts::prompt_y_min);
    c.prompt_y_max = text(texts::prompt_y_max);
    c.fit_choice_row = text(texts::fit_choice_row);
    c.answer_yes = text("y");
    c.fit_x_keys = text("asd");
    c.fit_y_keys = text("fgh");
    c.clear_stack_question = text(edition.clear_stack_question);
    c.clear_registers_question = text(edition.clear_registers_question);
    c.clear_data_menu = text(texts::clear_data_menu);
    c.quit_question = text(edition.quit_question);
    // The sv suffix keeps the length of 2. Made from a plain literal, the view would measure up to
    // the first zero byte and the constant would be empty.
    c.text_end = text("\0\0"sv);
    c.labels_normal = text(texts::labels_normal);
    c.labels_x = text(texts::labels_x);
    c.labels_y = text(texts::labels_y);
    c.labels_regression = text(texts::labels_regression);
    c.digit_keys = text(keys::digit_keys);
    c.english_from = text(keys::english_map.from);
    c.english_to = text(keys::english_map.to);
    c.keypad_from = text(keys::keypad_map.from);
    c.keypad_to = text(keys::keypad_map.to);
    c.direct_keys = text(edition.direct_keys);
    c.layered_keys = text(edition.layered_keys);
    c.info_text = text(texts::info_text);
    // The bounds of these two loops come from the arrays in Constants, 6 template rows and 7 label
    // rows, so an edition has to supply at least that many entries.
    for (std::size_t i = 0; i < c.template_rows.size(); ++i) c.template_rows[i] = text(edition.template_rows[i]);
    for (std::size_t i = 0; i < c.label_rows.size(); ++i) c.label_rows[i] = text(edition.label_rows[i]);
    c.label_row_2_english = text(texts::label_row_2_english);
    // Here the bound is the size of the source table instead: more than 7 parts would write past
    // c.formula_parts, so both sizes must grow together.
    for (std::size_t i = 0; i < texts::formula_parts.size(); ++i) c.formula_parts[i] = text(texts::formula_parts[i]);
    // The constant is handed over as its 64-bit pattern, not as a number; an ordinary conversion
    // of 0.006 to an integer would give 0.
    c.hms_factor = basic::real_constant(d, std::bit_cast<std::uint64_t>(0.006));
    // Exponent field 0x7FE with all 52 fraction bits set: the largest finite double. The pattern
    // one higher is infinity.
    c.largest_real = basic::real_constant(d, 0x7FEF'FFFF'FFFF'FFFF);
    // Three separate flags decide the extras. bottom_question() compares against question_yes and
    // so needs window_dialogs off; error_report() prints error_line_prefix and so needs
    // reports_error_line on. Coming after the shared texts, the extras leave the order of those
    // the same whatever the flags say.
    if (!edition.window_dialogs) c.question_yes = text(texts_11::answer_yes);
    if (edition.reports_error_line) c.error_line_prefix = text(texts_11::error_line_prefix);
    if (!edition.statistics_layer) {
        c.sum_x = text(texts_11::sum_x);
        c.sum_y = text(texts_11::sum_y);
        c.dummy = text(texts_11::dummy);
    }
    return c;
}

// The labels start out default-made and the loop replaces each with one issued by the definition.
// The 28 is part of the type and has to agree with CalcState::command_targets and with the longest
// command tables in Calculator.
std::array<basic::Label, 28> command_targets(basic::ProgramDefinition& d) {
    std::array<basic::Label, 28> targets;
    for (basic::Label& target : targets) target = d.label();
    return targets;
}
}  // namespace

// A braced initializer list is evaluated from left to right, so storage is reserved in exactly the
// order written below, and C++ requires designated initializers to follow the order of the struct.
// Moving a member in CalcState therefore means moving it here too, and it changes the place of
// what follows.
CalcState declare_state(basic::ProgramDefinition& d, const Edition& edition) {
    const auto integer = [&d] { return basic::int_variable(d); };
    const auto single = [&d] { return basic::single_variable(d); };
    const auto real = [&d] { return basic::double_variable(d); };
    const auto string = [&d] { return basic::string_variable(d); };
    // Editions keep signed bounds while the declarations are given unsigned ones. A bound must not
    // be negative: -1 would turn into 65535.
    const auto bound = [](std::int16_t upper) { return std::uint16_t(upper); };

    // An upper bound of 0 means that the edition has no such array: nothing is reserved and the
    // member stays empty, so code must test data_x and data_y before using them. An array whose
    // real upper bound is 0 cannot be asked for this way.
    const auto data_array = [&d](std::int16_t upper) -> std::optional<basic::Array<basic::DoubleVar>> {
        if (upper == 0) return std::nullopt;
        return basic::double_array(d, {std::uint16_t(upper)});
    };

    // Members are laid out in the order they are declared.
    return CalcState{
        .stack = basic::double_array(d, {bound(edition.stack_upper_bound)}),
        .depth = integer(),
        .max_depth = integer(),
        .registers = basic::double_array(d, {bound(edition.register_upper_bound)}),
        .max_register_number = integer(),
        .window_base = integer(),
        .window_labels = string(),
        .tos_digits = integer(),
        .key_layer = integer(),
        .stat_mode = integer(),
        .stat_x_offset = integer(),
        .fit_x = single(),
        .fit_y = single(),
        .pi_value = real(),
        .to_radians = real(),
        .from_radians = real(),
        .entry_text = string(),
        .entry_active = integer(),
        .last_key = string(),
        .blink_count = integer(),
        .cursor_glyph = string(),
        .message_text = string(),
        .layout_code = single(),
        .min_depth_direct = basic::int_array(d, {15}),
        .min_depth_layered = basic::int_array(d, {56}),
        .key_label_rows = basic::string_array(d, {6}),
        .formula_parts = basic::string_array(d, {6}),
        .screen_save = string(),
        .plot_x_min = real(),
        .plot_x_max = real(),
        .plot_y_min = real(),
        .plot_y_max = real(),
        .blank23 = string(),
        .blank31 = string(),
        .digit_keys = string(),
        .english_from = string(),
        .english_to = string(),
        .keypad_from = string(),
        .keypad_to = string(),
        .direct_keys = string(),
        .layered_keys = string(),
        .info_text = string(),
        .hundred = real(),
        .sixty = real(),
        .t = real(),
        .a = real(),
        .b = real(),
        .h = real(),
        .m = real(),
        .sec = real(),
        .f = real(),
        .k = real(),
        .r = real(),
        .theta = real(),
        .sx = real(),
        .sy = real(),
        .dx = real(),
        .x = real(),
        .w = real(),
        .u_mean = real(),
        .v_mean = real(),
        .u_deviation = real(),
        .v_deviation = real(),
        .px = real(),
        .py = real(),
        .plot_screen = integer(),
        .answer = string(),
        .dialog_text = string(),
        .constants = declare_constants(d, edition),
        .command_targets = command_targets(d),
        .general_error_handler = d.error_handler(),
        .plot_error_handler = d.error_handler(),
        .data_x = data_array(edition.data_x_upper_bound),
        .data_y = data_array(edition.data_y_upper_bound),
    };
}

}  // namespace calculator

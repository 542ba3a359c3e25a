#include "calculator/calc_state.hpp"

#include <bit>

#include "calculator/key_tables.hpp"
#include "calculator/texts.hpp"

namespace calculator {

namespace {
Constants declare_constants(basic::ProgramDefinition& d, const Edition& edition) {
    using namespace std::string_view_literals;
    const auto text = [&d](std::string_view t) { return basic::string_constant(d, t); };
    Constants c;
    c.too_few_parameters = text(texts::too_few_parameters);
    c.stack_overflow = text(texts::stack_overflow);
    c.stack_empty = text(texts::stack_empty);
    c.key_not_defined = text(texts::key_not_defined);
    c.wrong_parameter = text(texts::wrong_parameter);
    c.result_is_complex = text(texts::result_is_complex);
    c.argument_range = text(texts::argument_range);
    c.not_enough_data = text(texts::not_enough_data);
    c.save_not_implemented = text(texts::save_not_implemented);
    c.empty = text("");
    c.error_prefix = text(texts::error_prefix);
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
    c.clear_stack_menu = text(texts::clear_stack_menu);
    c.clear_registers_menu = text(texts::clear_registers_menu);
    c.clear_data_menu = text(texts::clear_data_menu);
    c.quit_menu = text(texts::quit_menu);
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
    for (std::size_t i = 0; i < texts::template_rows.size(); ++i) c.template_rows[i] = text(texts::template_rows[i]);
    c.label_rows = {text(texts::label_row_0), text(edition.label_row_1), text(texts::label_row_2_german),
                    text(texts::label_row_3), text(texts::label_row_4), text(texts::label_row_5),
                    text(texts::label_row_6)};
    c.label_row_2_english = text(texts::label_row_2_english);
    for (std::size_t i = 0; i < texts::formula_parts.size(); ++i) c.formula_parts[i] = text(texts::formula_parts[i]);
    c.hms_factor = basic::real_constant(d, std::bit_cast<std::uint64_t>(0.006));
    return c;
}
}  // namespace

CalcState declare_state(basic::ProgramDefinition& d, const Edition& edition) {
    const auto integer = [&d] { return basic::int_variable(d); };
    const auto single = [&d] { return basic::single_variable(d); };
    const auto real = [&d] { return basic::double_variable(d); };
    const auto string = [&d] { return basic::string_variable(d); };

    CalcState s;
    s.stack = basic::double_array(d, edition.stack_upper_bound);
    s.depth = integer();
    s.max_depth = integer();
    s.registers = basic::double_array(d, edition.register_upper_bound);
    s.max_register_number = integer();
    s.window_base = integer();
    s.window_labels = string();
    s.tos_digits = integer();
    s.key_layer = integer();
    s.stat_mode = integer();
    s.stat_x_offset = integer();
    s.fit_x = single();
    s.fit_y = single();
    s.pi_value = real();
    s.to_radians = real();
    s.from_radians = real();
    s.entry_text = string();
    s.entry_active = integer();
    s.last_key = string();
    s.blink_count = integer();
    s.cursor_glyph = string();
    s.message_text = string();
    s.layout_code = single();
    s.min_depth_direct = basic::int_array(d, 15);
    s.min_depth_layered = basic::int_array(d, 56);
    s.key_label_rows = basic::string_array(d, 6);
    s.formula_parts = basic::string_array(d, 6);
    s.screen_save = string();
    s.plot_x_min = real();
    s.plot_x_max = real();
    s.plot_y_min = real();
    s.plot_y_max = real();

    s.blank23 = string();
    s.blank31 = string();
    s.digit_keys = string();
    s.english_from = string();
    s.english_to = string();
    s.keypad_from = string();
    s.keypad_to = string();
    s.direct_keys = string();
    s.layered_keys = string();
    s.info_text = string();
    s.hundred = real();
    s.sixty = real();

    for (basic::DoubleVar* v : {&s.t, &s.a, &s.b, &s.h, &s.m, &s.sec, &s.f, &s.k, &s.r, &s.theta, &s.sx, &s.sy,
                                &s.dx, &s.x, &s.w, &s.u_mean, &s.v_mean, &s.u_deviation, &s.v_deviation, &s.px, &s.py})
        *v = real();
    s.plot_screen = integer();
    s.answer = string();
    s.dialog_text = string();

    s.constants = declare_constants(d, edition);
    return s;
}

}  // namespace calculator

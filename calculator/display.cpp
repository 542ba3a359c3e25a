// The screen: the template, the stack levels, the register window and the
// bottom label row.
#include "basic/console.hpp"
#include "basic/number_strings.hpp"
#include "calculator/calculator.hpp"

namespace calculator {

using basic::Real;
using basic::String;

namespace {
constexpr std::int16_t level_width = 14;
constexpr std::int16_t top_width = 23;
}  // namespace

void Calculator::draw_template() {
    line(SourceLine::draw_template);
    basic::cls(b_);
    // The last row fills all 40 columns, which already moves the cursor to the next line.
    for (std::size_t i = 0; i < c_.template_rows.size(); ++i) {
        print(String(c_.template_rows[i]));
        if (i + 1 < c_.template_rows.size()) basic::print_newline(b_);
    }
    print(String(label_row(3)));
    basic::print_newline(b_);
    print(String(label_row(4)));
    // The template names degrees; the plot draws it again in either mode.
    if (basic::compare(b_, Real(s_.from_radians), Real::integer(1)) != basic::Comparison::greater) {
        basic::locate(b_, 1, 1);
        print(String(c_.radian));
    }
}

void Calculator::redraw_stack() {
    line(SourceLine::redraw_stack);
    const std::int16_t depth = get(s_.depth);
    // 1. Levels 2 to 5, with 7 significant digits.
    for (std::int16_t i = 1; i <= 4; ++i) {
        basic::locate(b_, std::int16_t(5 - i), 10);
        if (depth - i > 0) {
            print(basic::right(String(s_.blank23) + basic::str(Real(slot(std::int16_t(depth - i)))), level_width));
        } else {
            print(basic::right(String(s_.blank23), level_width));
        }
    }
    // 2. Level 1, with `tos_digits` of them.
    basic::locate(b_, 5, 1);
    if (depth > 0) {
        print(basic::right(String(s_.blank23) + basic::str(Real(slot(depth)), get(s_.tos_digits)), top_width));
    } else {
        print(String(s_.blank23));
    }
    // 3. The count, through PRINT USING "##".
    basic::locate(b_, 3, 6);
    basic::using_format(b_, String(c_.depth_format));
    print(basic::using_number(Real(s_.depth)));
}

void Calculator::redraw_registers() {
    line(SourceLine::redraw_registers);
    // Without the statistics the window stays on registers 1..5 and has no labels.
    const std::int16_t base = edition_.statistics_layer ? get(s_.window_base) : std::int16_t(1);
    for (std::int16_t i = base; i <= base + 4; ++i) {
        basic::locate(b_, std::int16_t(5 - (i - base)), 27);
        print(basic::right(String(s_.blank23) + basic::str(Real(reg(i))), level_width));
    }
    if (!edition_.statistics_layer) return;
    for (std::int16_t i = 1; i <= 5; ++i) {
        basic::locate(b_, i, 26);
        print(basic::mid(String(s_.window_labels), i, 1));
    }
    if (base == 16) show_formula();
}

// "=" and the pieces of v = a + b*u for the chosen transforms, in 14 columns.
void Calculator::show_formula() {
    const std::int16_t outer = basic::to_integer(b_, Real(s_.fit_y) + Real::integer(3));
    const std::int16_t inner = basic::to_integer(b_, Real(s_.fit_x));
    basic::locate(b_, 2, 27);
    print(basic::left(String(c_.equals) + String(s_.formula_parts.at(b_, {outer})) +
                          String(s_.formula_parts.at(b_, {0})) +
                          String(s_.formula_parts.at(b_, {inner})) + String(s_.blank23),
                      level_width));
}

void Calculator::restore_bottom_row() {
    line(SourceLine::restore_bottom_row);
    basic::locate(b_, 8, 1);
    print(String(label_row(std::int16_t(2 * get(s_.key_layer) + 4))));
    basic::locate(b_, 5, 1);
}

}  // namespace calculator

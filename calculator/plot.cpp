// The plot of the statistics layer: the plot window asked with INPUT, the
// axes, the data points from the stack, and the fitted curve with its
// progress dots, its own error handler and its key abort.
#include "basic/console.hpp"
#include "basic/control_flow.hpp"
#include "basic/error_trapping.hpp"
#include "calculator/calculator.hpp"

namespace calculator {

using basic::Comparison;
using basic::Real;
using basic::String;

namespace {
constexpr std::int16_t plot_width = 236;   // columns 2..237
constexpr std::int16_t plot_height = 60;   // rows 61 up to 1
constexpr std::int16_t bottom_row = 63;    // where the progress dots go
}  // namespace

// Needs the scale that draw_axes sets, so no point can be placed before the axes are drawn.
Real Calculator::screen_column(const Real& x) {
    return Real::integer(2) + (x - Real(s_.plot_x_min)) * Real(s_.sx);
}

// Screen rows count downwards, hence the subtraction. With y from 0 to 30 the scale is 60 / 30 =
// 2, so y = 10 lands on row 61 - 20 = 41 and y = 30 on row 1.
Real Calculator::screen_row(const Real& y) {
    return Real::integer(61) - (y - Real(s_.plot_y_min)) * Real(s_.sy);
}

void Calculator::plot_point(const Real& x, const Real& y) {
    basic::let(b_, s_.px, screen_column(x));
    basic::let(b_, s_.py, screen_row(y));
    // The test is made on the real value, before the conversion to a 16-bit integer, so a curve
    // value far above or below the window is skipped instead of converted.
    if (basic::compare(b_, Real(s_.py), Real::integer(0)) == Comparison::greater &&
        basic::compare(b_, Real(s_.py), Real::integer(62)) == Comparison::less) {
        basic::pset(b_, basic::to_integer(b_, Real(s_.px)), basic::to_integer(b_, Real(s_.py)), 1);
    }
}

void Calculator::input_real(basic::StringConst prompt, basic::DoubleVar target) {
    basic::input(b_, prompt, {target});
}

// Asks for all four limits again until neither range runs backwards and neither minimum is
// negative; a minimum of 0 is accepted.
void Calculator::ask_plot_window() {
    const auto positive = [this](basic::DoubleVar v) {
        return basic::compare(b_, Real(v), Real::integer(0)) != Comparison::less;
    };
    do {
        basic::cls(b_);
        input_real(c_.prompt_x_min, s_.plot_x_min);
        input_real(c_.prompt_x_max, s_.plot_x_max);
        input_real(c_.prompt_y_min, s_.plot_y_min);
        input_real(c_.prompt_y_max, s_.plot_y_max);
    } while (!(basic::compare(b_, Real(s_.plot_x_max) - Real(s_.plot_x_min), Real::integer(0)) != Comparison::less &&
               basic::compare(b_, Real(s_.plot_y_max) - Real(s_.plot_y_min), Real::integer(0)) != Comparison::less &&
               positive(s_.plot_x_min) && positive(s_.plot_y_min)));
}

void Calculator::draw_axes() {
    basic::let(b_, s_.sx, Real::integer(plot_width) / (Real(s_.plot_x_max) - Real(s_.plot_x_min)));
    basic::let(b_, s_.sy, Real::integer(plot_height) / (Real(s_.plot_y_max) - Real(s_.plot_y_min)));
    const std::int16_t zero_row = basic::to_integer(b_, screen_row(Real::integer(0)));
    basic::line(b_, 2, zero_row, 237, zero_row, 1);
    const std::int16_t zero_column = basic::to_integer(b_, screen_column(Real::integer(0)));
    basic::line(b_, zero_column, 2, zero_column, 60, 1);
}

void Calculator::cmd_plot() {
    if (!rg_mode()) return;
    // 1., 2.
    basic::cls(b_);
    // Minimum equal to maximum on both axes means no window has been entered yet. Otherwise the
    // old window stays unless the key left in answer by wait_any_key is the yes key.
    const bool window_unset =
        basic::compare(b_, Real(s_.plot_x_min), Real(s_.plot_x_max)) == Comparison::equal &&
        basic::compare(b_, Real(s_.plot_y_min), Real(s_.plot_y_max)) == Comparison::equal;
    if (window_unset) {
        ask_plot_window();
    } else {
        print(String(c_.new_parameter));
        basic::print_newline(b_);
        wait_any_key();
        if (basic::compare_strings(b_, String(s_.answer), String(c_.answer_yes)).equal) ask_plot_window();
    }
    // 3.
    if (get(s_.depth) % 2 != 0) {
        // The data are pairs, so a depth of 5 would leave an x without its y.
        message(c_.not_enough_data);
    } else {
        // 4.
        basic::screen(b_, 1);
        set(s_.plot_screen, 1);
        // The plot_screen flag is set before any drawing, so that general_error_handler can tell
        // from it that the text screen must be rebuilt.
        draw_axes();
        // 5. From the bottom the stack holds x1, y1, x2, y2, ...
        for (std::int16_t i = 1; i <= get(s_.depth); i += 2)
            plot_point(Real(slot(i)), Real(slot(std::int16_t(i + 1))));
        // 6.
        wait_any_key();
        draw_curve();
        // 7.
        wait_any_key();
    }
    // 8.
    leave_plot_screen();
}

// Also reached when no graphics were shown, since cmd_plot has cleared the text screen by then in
// either case.
void Calculator::leave_plot_screen() {
    basic::screen(b_, 0);
    set(s_.plot_screen, 0);
    draw_template();
    close_entry();
    cmd_layer_stat();
    redraw_registers();
}

// The curve evaluates the fit at every column, in two work slots above the
// data; an error at some x (a logarithm or 1/x of 0) restarts the curve
// behind that x.
void Calculator::draw_curve() {
    // One step per column: a window from 0 to 472 gives 472 / 236 = 2.
    basic::let(b_, s_.dx, (Real(s_.plot_x_max) - Real(s_.plot_x_min)) / Real::integer(plot_width));
    const std::int16_t data_depth = get(s_.depth);
    const std::int16_t curve_depth = std::int16_t(data_depth + 2);
    if (curve_depth >= get(s_.max_depth)) {
        // The estimate needs one slot more than the two work slots.
        say_overflow();
        // Nothing has to be undone here, as neither the depth nor the error handler has been
        // changed yet.
        return;
    }
    set(s_.depth, curve_depth);
    // A curve starting at 0 would begin with an x where a logarithm or 1/x fails, so it starts one
    // step later.
    if (basic::compare(b_, Real(s_.plot_x_min), Real::integer(0)) == Comparison::equal)
        basic::let(b_, s_.plot_x_min, Real(s_.dx));
    const std::uint16_t loop_sp = b_.regs().sp;
    basic::on_error_goto(b_, s_.plot_error_handler);
    const auto curve = [&] {
        for (basic::let(b_, s_.x, Real(s_.plot_x_min));
             basic::compare(b_, Real(s_.x), Real(s_.plot_x_max)) != Comparison::greater;
             basic::let(b_, s_.x, Real(s_.x) + Real(s_.dx))) {
            set(s_.depth, curve_depth);
            // The x goes into the top slot for the estimate, whose result is read back from level
            // 1. The depth is set anew in every pass, so a change left by the estimate or by an
            // error does not carry over.
            basic::let(b_, slot(curve_depth), Real(s_.x));
            cmd_estimate_y();
            plot_point(Real(s_.x), Real(level(1)));
            basic::pset(b_, basic::to_integer(b_, screen_column(Real(s_.x))), bottom_row, 1);
            set(s_.depth, curve_depth);
            // Setting x to the maximum makes the next step pass it, which ends the loop. The key
            // is read here because the wait after the curve would otherwise take it and leave the
            // plot at once.
            if (basic::key_waiting(b_)) {
                basic::let(b_, s_.x, Real(s_.plot_x_max));
                basic::let(b_, s_.answer, basic::inkey());
            }
        }
    };
    // The error may strike inside a GOSUB, so the stack pointer goes back to its value before the
    // curve. x still holds the failing value: at x = 4 with a step of 2 the next run starts at 6.
    const auto skip_the_failing_x = [&] {
        b_.regs().sp = loop_sp;
        basic::let(b_, s_.plot_x_min, Real(s_.x) + Real(s_.dx));
        basic::resume(b_);
    };
    // Every trapped error moves the start forward and runs the curve again, until a run gets
    // through to the end.
    while (basic::trap_errors(s_.plot_error_handler, curve, skip_the_failing_x)) {
    }
    // Later errors belong to the main loop again, and restoring the depth drops the two work
    // slots.
    basic::on_error_goto(b_, s_.general_error_handler);
    set(s_.depth, data_depth);
}

}  // namespace calculator

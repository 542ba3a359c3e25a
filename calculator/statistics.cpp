// The statistics layer: register windows, the modes, the weighted sums,
// means, deviations and the straight-line fit over the axis transforms,
// the search for the best fit and the estimates.
#include "basic/console.hpp"
#include "basic/devices.hpp"
#include "basic/number_strings.hpp"
#include "basic/system.hpp"
#include "calculator/calculator.hpp"

namespace calculator {

using basic::Comparison;
using basic::Real;
using basic::String;

namespace {
// Squares in this code go through the library's power routine with exponent 2, not through x * x,
// so the sums and the formulas that use them are formed the same way.
Real squared(Real x) { return power(std::move(x), Real::integer(2)); }

// The registers of the statistics (their numbers are the data model's).
namespace r {
// The range that clearing the data sets to zero. Registers 1 to 5 lie below it and keep their
// contents.
constexpr std::int16_t first_statistic = 6, last_statistic = 45;
// Registers 6 to 10 form one window: base 6 with the five characters of labels_x. The sums are
// copied here so that they can stand beside the mean and the deviations.
constexpr std::int16_t x_sample_deviation = 6, x_deviation = 7, x_mean = 8, x_squares_copy = 9, x_sum_copy = 10;
constexpr std::int16_t y_sample_deviation = 11, y_deviation = 12, y_mean = 13, y_squares_copy = 14, y_sum_copy = 15;
constexpr std::int16_t correlation = 16, slope = 17, intercept = 18, xy_sum_copy = 20, count = 21;
// Each of these starts a family ordered by transform: plain, reciprocal, logarithm. Register 22 is
// Σx, 23 is Σ1/x and 24 is Σln x. The products fill 34 to 42.
constexpr std::int16_t x_sum = 22, x_squares = 25, y_sum = 28, y_squares = 31, xy_sum = 34;
constexpr std::int16_t best_correlation = 43, best_fit_x = 44, best_fit_y = 45;
// Σu = 21 + fit_x, Σu² = 24 + fit_x, Σv = 27 + fit_y, Σv² = 30 + fit_y, Σuv = 30 + fit_x + 3 fit_y.
constexpr std::int16_t u_sums = 21, uu_sums = 24, v_sums = 27, vv_sums = 30, uv_sums = 30;
}  // namespace r

constexpr std::int16_t regression_window = 16;
constexpr std::int16_t clearing_note = 12, clearing_duration = 50;
}  // namespace

// Any mode other than 2 is treated as SD.
bool Calculator::rg_mode() { return get(s_.stat_mode) == 2; }

// Labels and base are both stored before the redraw, so the window never shows new registers
// beside old labels.
void Calculator::set_window(basic::StringConst labels, std::int16_t base) {
    basic::let(b_, s_.window_labels, String(labels));
    set(s_.window_base, base);
    redraw_registers();
}

void Calculator::cmd_window_normal() { set_window(c_.labels_normal, 1); }
void Calculator::cmd_window_x() { set_window(c_.labels_x, 6); }

// The y registers are computed in RG mode only, so SD mode gets a message and the present window
// stays.
void Calculator::cmd_window_y() {
    if (rg_mode()) {
        set_window(c_.labels_y, 11);
    } else {
        say_too_few();
    }
}

void Calculator::cmd_window_regression() {
    if (rg_mode()) {
        set_window(c_.labels_regression, regression_window);
    } else {
        say_too_few();
    }
}

// The offset is how far x lies below the top of the stack: 0 here, 1 in RG mode, where y is on
// top. Mode and offset must change together, since accumulate reads both.
void Calculator::cmd_mode_sd() {
    set(s_.stat_mode, 1);
    set(s_.stat_x_offset, 0);
    stat_reset();
}

void Calculator::cmd_mode_rg() {
    set(s_.stat_mode, 2);
    set(s_.stat_x_offset, 1);
    stat_reset();
}

// The mode has changed already; the sums go only on "Yes".
void Calculator::stat_reset() {
    set(s_.window_base, 1);
    // clear_data_now is handed over as the action for "Yes". On any other answer the sums stay and
    // only the mode and the window change.
    ask_yes(1, 13, 4, 29, c_.clear_data_menu, &Calculator::clear_data_now);
    cmd_window_normal();
    basic::locate(b_, 5, 1);
    redraw_registers();
    show_count();
}

void Calculator::clear_data_now() {
    basic::locate(b_, 3, 16);
    print(String(c_.clearing));
    basic::print_newline(b_);
    basic::sound(b_, clearing_duration, clearing_note);
    // This also clears the computed results and the best-fit registers 43 to 45. The chosen fit is
    // held in fit_x and fit_y, which are not touched.
    for (std::int16_t i = r::first_statistic; i <= r::last_statistic; ++i) basic::let(b_, reg(i), Real::integer(0));
}

// A point is x = level 1 (SD) or x = level 2 and y = level 1 (RG); in RG
// mode it needs a value below the one it reads.
bool Calculator::point_on_stack(std::int16_t weight_levels) {
    // weight_levels counts the levels a weight occupies above the point. RG with a weight needs
    // three values: a depth of 3 gives 3 - 1 = 2 > 1 and passes, a depth of 2 gives 1 > 1 and is
    // refused.
    if (get(s_.depth) - weight_levels > get(s_.stat_x_offset)) return true;
    say_too_few();
    return false;
}

void Calculator::cmd_sigma_plus() {
    if (!point_on_stack(0)) return;
    basic::let(b_, s_.w, Real::integer(1));
    accumulate();
}

void Calculator::cmd_sigma_plus_n() {
    if (!point_on_stack(1)) return;
    // The weight is the whole part of level 1 without its sign, so 3.7 counts the point three
    // times. It is read before the drop, which then leaves the point on top, where accumulate
    // looks for it.
    basic::let(b_, s_.w, Real::integer(basic::to_integer(b_, basic::abs(basic::int_part(Real(level(1)))))));
    drop();
    accumulate();
}

void Calculator::cmd_sigma_minus() {
    if (!point_on_stack(0)) return;
    // A weight of -1 subtracts the same terms that Σ+ added, so entering the same point again
    // takes it out, up to rounding.
    basic::let(b_, s_.w, Real::integer(-1));
    accumulate();
}

void Calculator::cmd_sigma_minus_n() {
    if (!point_on_stack(1)) return;
    // Taking the absolute value first makes the weight negative whichever sign was typed: 4 and -4
    // both remove the point four times.
    const Real weight = basic::abs(basic::int_part(Real(level(1)))) * Real::integer(-1);
    basic::let(b_, s_.w, Real::integer(basic::to_integer(b_, weight)));
    drop();
    accumulate();
}

void Calculator::add_to(std::int16_t sum, const Real& term) {
    basic::let(b_, reg(sum), Real(reg(sum)) + term * Real(s_.w));
}

void Calculator::copy_register(std::int16_t to, std::int16_t from) { basic::let(b_, reg(to), Real(reg(from))); }

// The sums of the point, weighted by w; the data stay on the stack.
void Calculator::accumulate() {
    const std::int16_t depth = get(s_.depth);
    // Slots count from the bottom of the stack, so slot(depth) is level 1. In SD mode the offset
    // is 0 and x and y come from the same slot; y is then not used.
    const Real x = slot(std::int16_t(depth - get(s_.stat_x_offset)));
    const Real y = slot(depth);
    // In RG mode every transformed sum needs x > 0 and y > 0: the transforms
    // are taken once before anything is added, so that a point the library
    // refuses (1/0 is error 11, the logarithm of a negative number error 5)
    // leaves every sum as it was.
    if (rg_mode()) {
        // The values put into t are not read here; each assignment only gives the library the
        // chance to refuse the point.
        basic::let(b_, s_.t, Real::integer(1) / x);
        basic::let(b_, s_.t, basic::log(x));
        basic::let(b_, s_.t, Real::integer(1) / y);
        basic::let(b_, s_.t, basic::log(y));
    }
    // 1.
    basic::let(b_, reg(r::count), Real(reg(r::count)) + Real(s_.w));
    add_to(r::x_sum, x);
    // The copy is made after each change of the sum, so the x window shows the new sum without a
    // recomputation.
    copy_register(r::x_sum_copy, r::x_sum);
    add_to(r::x_squares, squared(x));
    copy_register(r::x_squares_copy, r::x_squares);
    // 2.
    if (rg_mode()) accumulate_transformed(x, y);
    // 3.
    show_count();
}

// Adds the terms that only a regression needs; Σx and Σx² were already added by accumulate. The
// register numbers must agree with the offsets in namespace r, because stat_compute finds a sum by
// arithmetic on the fit numbers.
void Calculator::accumulate_transformed(const Real& x, const Real& y) {
    add_to(23, Real::integer(1) / x);
    add_to(24, basic::log(x));
    add_to(26, Real::integer(1) / squared(x));
    add_to(27, squared(basic::log(x)));
    add_to(r::y_sum, y);
    copy_register(r::y_sum_copy, r::y_sum);
    add_to(29, Real::integer(1) / y);
    add_to(30, basic::log(y));
    add_to(r::y_squares, squared(y));
    copy_register(r::y_squares_copy, r::y_squares);
    add_to(32, Real::integer(1) / squared(y));
    add_to(33, squared(basic::log(y)));
    add_to(r::xy_sum, x * y);
    copy_register(r::xy_sum_copy, r::xy_sum);
    // In registers 34 to 42 the transform of x changes fastest: 34, 35 and 36 pair y with x, 1/x
    // and ln x, the next three do the same for 1/y, and the last three for ln y.
    add_to(35, y / x);
    add_to(36, basic::log(x) * y);
    add_to(37, x / y);
    add_to(38, Real::integer(1) / (x * y));
    add_to(39, basic::log(x) / y);
    add_to(40, x * basic::log(y));
    add_to(41, basic::log(y) / x);
    add_to(42, basic::log(x) * basic::log(y));
}

void Calculator::show_count() {
    basic::locate(b_, 6, 23);
    // The count is cut to its last three characters to keep the field at a fixed width: 12 is
    // shown as " 12", and 1234 as "234".
    const String count = basic::right(String(c_.two_blanks) + basic::str(basic::int_part(Real(reg(r::count)))), 3);
    if (rg_mode()) {
        print(String(c_.count_open_rg) + count + String(c_.count_close_rg));
    } else {
        print(String(c_.count_open_sd) + count + String(c_.count_close_sd));
    }
}

void Calculator::cmd_stat_compute() { stat_compute(); }

// σ(Q, S) = SQR((Q − S²/n) / n), and with n − 1 for the sample deviation.
Real Calculator::deviation(std::int16_t squares, std::int16_t sum, bool sample) {
    const Real n = reg(r::count);
    // For the data 1, 2, 3 the sums are Q = 14 and S = 6, so the spread is 14 - 36/3 = 2. The
    // deviation is SQR(2/3), the sample deviation SQR(2/2) = 1. With n = 1 the sample divisor is
    // 0.
    const Real spread = Real(reg(squares)) - squared(Real(reg(sum))) / n;
    return basic::sqr(spread / (sample ? n - Real::integer(1) : n));
}

void Calculator::stat_compute() {
    const Real n = reg(r::count);
    // Removing points can bring the count to zero or below. Nothing is computed then and the old
    // results stay, but the window is still redrawn.
    if (basic::compare(b_, n, Real::integer(0)) == Comparison::greater) {
        // 1.
        basic::locate(b_, 5, 1);
        print(String(c_.ready));
        basic::let(b_, reg(r::x_mean), Real(reg(r::x_sum)) / n);
        basic::let(b_, reg(r::x_deviation), deviation(r::x_squares, r::x_sum, false));
        basic::let(b_, reg(r::x_sample_deviation), deviation(r::x_squares, r::x_sum, true));
        if (rg_mode()) {
            // 2.
            basic::let(b_, reg(r::y_mean), Real(reg(r::y_sum)) / n);
            basic::let(b_, reg(r::y_deviation), deviation(r::y_squares, r::y_sum, false));
            basic::let(b_, reg(r::y_sample_deviation), deviation(r::y_squares, r::y_sum, true));
            const Real fx = s_.fit_x, fy = s_.fit_y;
            // The fit numbers select the sums. For fit_x = 3 and fit_y = 1 these are 24 (Σln x),
            // 27, 28 (Σy), 31 and, for the product, 3 + 30 + 3 = 36, which is Σ(ln x · y).
            const std::int16_t u = basic::to_integer(b_, Real::integer(r::u_sums) + fx);
            const std::int16_t uu = basic::to_integer(b_, Real::integer(r::uu_sums) + fx);
            const std::int16_t v = basic::to_integer(b_, Real::integer(r::v_sums) + fy);
            const std::int16_t vv = basic::to_integer(b_, Real::integer(r::vv_sums) + fy);
            const std::int16_t uv = basic::to_integer(b_, fx + Real::integer(r::uv_sums) + Real::integer(3) * fy);
            const Real su = reg(u), suu = reg(uu), sv = reg(v), suv = reg(uv);
            basic::let(b_, s_.u_mean, su / n);
            basic::let(b_, s_.v_mean, sv / n);
            basic::let(b_, s_.u_deviation, deviation(uu, u, false));
            basic::let(b_, s_.v_deviation, deviation(vv, v, false));
            // Least squares on the transformed values. For the points (1,3), (2,5), (3,7): n = 3,
            // Σu = 6, Σu² = 14, Σv = 15, Σuv = 34, so the slope is (102 - 90) / (42 - 36) = 2 and
            // the intercept (210 - 204) / 6 = 1. The divisor is zero when all u are equal.
            basic::let(b_, reg(r::slope), (n * suv - su * sv) / (n * suu - squared(su)));
            basic::let(b_, reg(r::intercept), (suu * sv - su * suv) / (n * suu - squared(su)));
            // The numerator is a mean over n, so it takes the deviations over n, not the sample
            // ones. Slope and intercept are stored before this division, whose divisor is zero
            // when all v are equal.
            basic::let(b_, reg(r::correlation), (suv / n - Real(s_.u_mean) * Real(s_.v_mean)) /
                                                    (Real(s_.u_deviation) * Real(s_.v_deviation)));
        }
    }
    // 3.
    redraw_registers();
}

void Calculator::cmd_choose_fit() {
    if (!rg_mode()) {
        say_too_few();
        return;
    }
    // Each pass prints the whole row again, which wipes the old markers before the new ones are
    // set.
    for (;;) {
        basic::locate(b_, 8, 1);
        print(String(c_.fit_choice_row));
        // The cells are six columns wide: fit_x 1, 2, 3 gives columns 3, 9, 15, and fit_y 1, 2, 3
        // gives columns 21, 27, 33.
        basic::locate(b_, 8, basic::to_integer(b_, Real(s_.fit_x) * Real::integer(6) - Real::integer(3)));
        print(basic::chr(texts::fit_marker));
        basic::locate(b_, 8, basic::to_integer(b_, Real::integer(15) + Real(s_.fit_y) * Real::integer(6)));
        print(basic::chr(texts::fit_marker));
        wait_any_key();
        const bool enter = basic::compare_strings(b_, String(s_.answer), basic::chr(keys::enter)).equal;
        // The position of the key in its key string is the fit number itself, so the order of the
        // keys must follow the order of the transforms.
        const std::int16_t kx = basic::instr(b_, String(c_.fit_x_keys), String(s_.answer));
        const std::int16_t ky = basic::instr(b_, String(c_.fit_y_keys), String(s_.answer));
        if (kx > 0) {
            basic::let(b_, s_.fit_x, Real::integer(kx));
        } else if (ky > 0) {
            basic::let(b_, s_.fit_y, Real::integer(ky));
        } else if (!enter) {
            basic::beep(b_);
        }
        // Runs after each key, Enter included, so the registers fit the choice shown when the loop
        // ends.
        stat_compute();
        if (enter) {
            cmd_window_regression();
            restore_bottom_row();
            return;
        }
    }
}

// Only a strictly larger |r| replaces the best, so the first pair wins a tie.
void Calculator::cmd_best_fit() {
    if (!rg_mode()) {
        say_too_few();
        return;
    }
    cmd_window_regression();
    // Starting from a correlation of 0 lets the first pair with |r| above 0 win, and a best_fit_x
    // still 0 after the search means that none did.
    for (std::int16_t i : {r::best_correlation, r::best_fit_x, r::best_fit_y}) basic::let(b_, reg(i), Real::integer(0));
    for (std::int16_t fx = 1; fx <= 3; ++fx) {
        basic::let(b_, s_.fit_x, Real::integer(fx));
        for (std::int16_t fy = 1; fy <= 3; ++fy) {
            basic::let(b_, s_.fit_y, Real::integer(fy));
            stat_compute();
            // The local r does not get in the way of r:: below, because a name before :: is looked
            // up among namespaces and types only.
            const Real r = basic::abs(Real(reg(r::correlation)));
            if (basic::compare(b_, r, Real(reg(r::best_correlation))) == Comparison::greater) {
                basic::let(b_, reg(r::best_correlation), r);
                basic::let(b_, reg(r::best_fit_x), Real(s_.fit_x));
                basic::let(b_, reg(r::best_fit_y), Real(s_.fit_y));
            }
        }
    }
    // When no pair correlates at all the plain straight line stays chosen.
    if (basic::compare(b_, Real(reg(r::best_fit_x)), Real::integer(0)) == Comparison::equal) {
        basic::let(b_, s_.fit_x, Real::integer(1));
        basic::let(b_, s_.fit_y, Real::integer(1));
    } else {
        basic::let(b_, s_.fit_x, Real(reg(r::best_fit_x)));
        basic::let(b_, s_.fit_y, Real(reg(r::best_fit_y)));
    }
    // The search leaves the results of its last pair, 3 and 3, in the registers, so they are
    // computed again for the chosen pair.
    stat_compute();
}

// Works on level 1 through the key commands: 2 takes the reciprocal, 3 the logarithm, and 1 leaves
// the value alone.
void Calculator::apply_transform(basic::SingleVar transform) {
    const std::int16_t k = basic::to_integer(b_, Real(transform));
    if (k == 2) cmd_reciprocal();
    if (k == 3) cmd_ln();
}

// The reciprocal is its own inverse, so only the logarithm needs a different command here, the
// exponential.
void Calculator::undo_transform(basic::SingleVar transform) {
    const std::int16_t k = basic::to_integer(b_, Real(transform));
    if (k == 2) cmd_reciprocal();
    if (k == 3) cmd_exp();
}

// ŷ for x, as the new level 1 above x.
void Calculator::cmd_estimate_y() {
    dup();
    apply_transform(s_.fit_x);
    // Level 1 holds the transformed x here. With intercept 1, slope 4 and a reciprocal fit of x, x
    // = 2 becomes 0.5 and then 1 + 4 · 0.5 = 3, which is still to be freed from the transform of
    // y.
    basic::let(b_, level(1), Real(reg(r::intercept)) + Real(reg(r::slope)) * Real(level(1)));
    undo_transform(s_.fit_y);
}

// x̂ for y, at level 2 below the y it came from.
void Calculator::cmd_estimate_x() {
    dup();
    apply_transform(s_.fit_y);
    // The line solved for u: with intercept 1 and slope 4, v = 3 gives (3 - 1) / 4 = 0.5. A slope
    // of 0 leaves nothing to divide by.
    basic::let(b_, level(1), (Real(level(1)) - Real(reg(r::intercept))) / Real(reg(r::slope)));
    undo_transform(s_.fit_x);
    cmd_swap();
}

}  // namespace calculator

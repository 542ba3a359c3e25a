// The arithmetic and scientific commands of layer 0 (and the four
// arithmetic keys of both layers).  Each reads its operands from the stack
// and writes its result back through the library's real operations.
#include "calculator/calculator.hpp"

namespace calculator {

using basic::Comparison;
using basic::Real;

namespace {
Real squared(Real x) { return power(std::move(x), Real::integer(2)); }
}  // namespace

// The result goes into the slot of y, and x stays above the new top.
void Calculator::binary_result(const Real& value) {
    basic::let(b_, level(2), value);
    set(s_.depth, std::int16_t(get(s_.depth) - 1));
}

void Calculator::cmd_add() {
    line(SourceLine::add);
    binary_result(Real(level(2)) + Real(level(1)));
}

void Calculator::cmd_sub() {
    line(SourceLine::sub);
    binary_result(Real(level(2)) - Real(level(1)));
}

void Calculator::cmd_mul() {
    line(SourceLine::mul);
    binary_result(Real(level(2)) * Real(level(1)));
}

void Calculator::cmd_div() {
    line(SourceLine::div);
    binary_result(Real(level(2)) / Real(level(1)));
}

void Calculator::cmd_power() {
    line(SourceLine::power);
    binary_result(power(Real(level(2)), Real(level(1))));
}

void Calculator::cmd_sin() {
    line(SourceLine::sin);
    basic::let(b_, level(1), basic::sin(Real(level(1)) * Real(s_.to_radians)));
}

void Calculator::cmd_cos() {
    line(SourceLine::cos);
    basic::let(b_, level(1), basic::cos(Real(level(1)) * Real(s_.to_radians)));
}

void Calculator::cmd_tan() {
    line(SourceLine::tan);
    basic::let(b_, level(1), basic::tan(Real(level(1)) * Real(s_.to_radians)));
}

// x := the arcsine of x; false (and x unchanged) outside -1..1.
bool Calculator::arcsine() {
    line(SourceLine::arcsine);
    basic::let(b_, s_.t, Real(level(1)));
    const Comparison above_minus_one = basic::compare(b_, Real(s_.t), Real::integer(-1));
    const Comparison below_one = basic::compare(b_, Real(s_.t), Real::integer(1));
    if (above_minus_one == Comparison::greater && below_one == Comparison::less) {
        basic::let(b_, level(1),
                   basic::atn(Real(s_.t) / basic::sqr(Real::integer(1) - squared(Real(s_.t)))) * Real(s_.from_radians));
    } else if (below_one == Comparison::equal) {
        basic::let(b_, level(1), Real(s_.from_radians) * (Real(s_.pi_value) / Real::integer(2)));
    } else if (above_minus_one == Comparison::equal) {
        basic::let(b_, level(1), Real(s_.from_radians) * (Real(s_.pi_value) / Real::integer(-2)));
    } else {
        message(c_.argument_range);
        return false;
    }
    return true;
}

void Calculator::cmd_asin() {
    line(SourceLine::asin);
    arcsine();
}

// 90 degrees (or pi/2) less the arcsine.
void Calculator::cmd_acos() {
    line(SourceLine::acos);
    if (!arcsine()) return;
    basic::let(b_, level(1),
               ((Real(s_.pi_value) / Real::integer(2)) - Real(level(1)) * Real(s_.to_radians)) * Real(s_.from_radians));
}

void Calculator::cmd_atan() {
    line(SourceLine::atan);
    basic::let(b_, level(1), basic::atn(Real(level(1))) * Real(s_.from_radians));
}

void Calculator::cmd_log10() {
    line(SourceLine::log10);
    basic::let(b_, level(1), basic::log(Real(level(1))) / basic::log(Real::integer(10)));
}

void Calculator::cmd_exp10() {
    line(SourceLine::exp10);
    basic::let(b_, level(1), power(Real::integer(10), Real(level(1))));
}

void Calculator::cmd_ln() {
    line(SourceLine::ln);
    basic::let(b_, level(1), basic::log(Real(level(1))));
}

void Calculator::cmd_exp() {
    line(SourceLine::exp);
    basic::let(b_, level(1), basic::exp(Real(level(1))));
}

void Calculator::cmd_square() {
    line(SourceLine::square);
    basic::let(b_, level(1), squared(Real(level(1))));
}

void Calculator::cmd_sqrt() {
    line(SourceLine::sqrt);
    if (basic::compare(b_, Real(level(1)), Real::integer(0)) != Comparison::less) {
        basic::let(b_, level(1), basic::sqr(Real(level(1))));
    } else {
        message(c_.result_is_complex);
    }
}

// n := CINT(MAX(INT(x), 1)), above 32767 error 6; the product of 1..n
// overflows from 171 on, error 5, and x keeps its value.
void Calculator::cmd_factorial() {
    line(SourceLine::factorial);
    basic::let(b_, s_.t, basic::int_part(Real(level(1))));
    if (basic::compare(b_, Real(s_.t), Real::integer(1)) == Comparison::less) basic::let(b_, s_.t, Real::integer(1));
    const std::int16_t n = basic::to_integer(b_, Real(s_.t));
    basic::let(b_, s_.f, Real::integer(1));
    for (std::int16_t i = 2; i <= n && i > 1; ++i) basic::let(b_, s_.f, Real(s_.f) * Real::integer(i));
    basic::let(b_, level(1), Real(s_.f));
}

// x1 (level 5), y1, x2, y2 and x: the straight line through the two points at x.
void Calculator::cmd_interpolate() {
    line(SourceLine::interpolate);
    const Real x1 = level(5), y1 = level(4), x2 = level(3), y2 = level(2), x = level(1);
    basic::let(b_, level(1), y1 + (x - x1) * ((y2 - y1) / (x2 - x1)));
}

// x as h.mmss becomes hours.
void Calculator::cmd_to_hours() {
    line(SourceLine::to_hours);
    const Real x = level(1);
    basic::let(b_, s_.h, basic::int_part(x));
    basic::let(b_, s_.m, basic::int_part(x * Real(s_.hundred) - basic::int_part(x) * Real(s_.hundred)));
    basic::let(b_, s_.sec, x * Real::integer(10000) - basic::int_part(x * Real(s_.hundred)) * Real(s_.hundred));
    basic::let(b_, level(1), Real(s_.h) + (Real(s_.m) + Real(s_.sec) / Real(s_.sixty)) / Real(s_.sixty));
}

// Hours become h.mmss.
void Calculator::cmd_to_hms() {
    line(SourceLine::to_hms);
    const Real x = level(1);
    basic::let(b_, s_.h, basic::int_part(x));
    basic::let(b_, s_.f, (x - basic::int_part(x)) * Real(s_.sixty));
    basic::let(b_, level(1),
               (Real(s_.f) - basic::int_part(Real(s_.f))) * Real(c_.hms_factor) +
                   (Real(s_.h) + basic::int_part(Real(s_.f)) / Real(s_.hundred)));
}

void Calculator::cmd_percent_change() {
    line(SourceLine::percent_change);
    binary_result(((Real(level(1)) - Real(level(2))) * Real(s_.hundred)) / Real(level(2)));
}

// x is divided between y and z in proportion to them.
void Calculator::cmd_percent_split() {
    line(SourceLine::percent_split);
    if (get(s_.depth) > 2) {
        basic::let(b_, s_.k, Real(level(1)) / (Real(level(2)) + Real(level(3))));
        drop();
        basic::let(b_, level(1), Real(level(1)) * Real(s_.k));
        basic::let(b_, level(2), Real(level(2)) * Real(s_.k));
    } else {
        say_too_few();
    }
}

// X at level 2, Y at level 1 become r and the angle of the plain arctangent.
void Calculator::cmd_rect_to_polar() {
    line(SourceLine::rect_to_polar);
    const Real x = level(2), y = level(1);
    basic::let(b_, s_.r, basic::sqr(squared(y) + squared(x)));
    basic::let(b_, s_.theta, basic::atn(y / x));
    basic::let(b_, level(2), Real(s_.r));
    basic::let(b_, level(1), Real(s_.theta) * Real(s_.from_radians));
}

void Calculator::cmd_polar_to_rect() {
    line(SourceLine::polar_to_rect);
    const Real r = level(2), theta = level(1);
    basic::let(b_, s_.a, basic::cos(theta * Real(s_.to_radians)) * r);
    basic::let(b_, s_.b, basic::sin(theta * Real(s_.to_radians)) * r);
    basic::let(b_, level(2), Real(s_.a));
    basic::let(b_, level(1), Real(s_.b));
}

void Calculator::cmd_reciprocal() {
    line(SourceLine::reciprocal);
    basic::let(b_, level(1), Real::integer(1) / Real(level(1)));
}

void Calculator::cmd_undefined() {
    line(SourceLine::undefined);
    message(c_.key_not_defined);
}

}  // namespace calculator

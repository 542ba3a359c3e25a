// The stack primitives, the commands of the direct list, store and recall.
#include "basic/console.hpp"
#include "calculator/calculator.hpp"

namespace calculator {

using basic::Comparison;
using basic::Real;
using basic::String;

void Calculator::stack_lift() {
    if (get(s_.max_depth) > get(s_.depth)) {
        set(s_.depth, std::int16_t(get(s_.depth) + 1));
    } else {
        say_overflow();
    }
}

void Calculator::drop() {
    if (get(s_.depth) > 0) {
        set(s_.depth, std::int16_t(get(s_.depth) - 1));
    } else {
        say_too_few();
    }
}

void Calculator::dup() {
    const std::int16_t depth = get(s_.depth);
    if (depth > 0 && get(s_.max_depth) > depth) {
        basic::let(b_, slot(std::int16_t(depth + 1)), Real(slot(depth)));
        set(s_.depth, std::int16_t(depth + 1));
    } else if (depth == 0) {
        say_empty();
    } else {
        say_overflow();
    }
}

// The value left in the slot above the top comes back.
void Calculator::cmd_undrop() { stack_lift(); }

void Calculator::cmd_swap() {
    basic::let(b_, s_.t, Real(level(1)));
    basic::let(b_, level(1), Real(level(2)));
    basic::let(b_, level(2), Real(s_.t));
}

// z y x becomes y x z.
void Calculator::cmd_rot() {
    if (get(s_.depth) > 2) {
        basic::let(b_, s_.t, Real(level(3)));
        basic::let(b_, level(3), Real(level(2)));
        basic::let(b_, level(2), Real(level(1)));
        basic::let(b_, level(1), Real(s_.t));
    } else {
        say_too_few();
    }
}

void Calculator::cmd_over() {
    if (get(s_.max_depth) > get(s_.depth)) {
        set(s_.depth, std::int16_t(get(s_.depth) + 1));
        basic::let(b_, level(1), Real(level(3)));
    } else {
        say_overflow();
    }
}

// x is replaced by the value x levels below it.
void Calculator::cmd_pick() {
    if (get(s_.max_depth) > get(s_.depth)) {
        const std::int16_t picked = basic::to_integer(b_, Real(s_.depth) - Real(level(1)));
        basic::let(b_, level(1), Real(slot(picked)));
    } else {
        say_overflow();
    }
}

void Calculator::cmd_clear_stack() { ask_yes(1, 13, 3, 31, c_.clear_stack_menu, &Calculator::clear_stack_now); }

void Calculator::clear_stack_now() {
    set(s_.depth, 0);
    restore_bottom_row();
}

void Calculator::cmd_clear_registers() {
    ask_yes(1, 13, 3, 29, c_.clear_registers_menu, &Calculator::clear_registers_now);
}

void Calculator::clear_registers_now() {
    for (std::int16_t i = 1; i <= get(s_.max_register_number); ++i) basic::let(b_, reg(i), Real::integer(0));
    redraw_registers();
}

void Calculator::cmd_pi() {
    if (get(s_.max_depth) > get(s_.depth)) {
        set(s_.depth, std::int16_t(get(s_.depth) + 1));
        basic::let(b_, level(1), Real::integer(4) * basic::atn(Real::integer(1)));
    } else {
        say_overflow();
    }
}

void Calculator::cmd_chs() { basic::let(b_, level(1), Real(level(1)) * Real::integer(-1)); }

void Calculator::cmd_eex() {
    cmd_exp10();
    cmd_mul();
}

// Level 1 is then shown with 1 to 16 significant digits.
void Calculator::cmd_fix() {
    const std::int16_t magnitude = basic::to_integer(b_, basic::abs(Real(level(1))));
    basic::let(b_, level(1), Real::integer(std::int16_t(magnitude % 16)));
    basic::let(b_, s_.tos_digits, Real(level(1)) + Real::integer(1));
    drop();
}

void Calculator::cmd_angle_mode() {
    if (basic::compare(b_, Real(s_.from_radians), Real::integer(1)) != Comparison::greater) {
        basic::let(b_, s_.to_radians, Real(s_.pi_value) / Real::integer(180));
        basic::let(b_, s_.from_radians, Real::integer(180) / Real(s_.pi_value));
        basic::locate(b_, 1, 1);
        print(String(c_.degree));
    } else {
        basic::let(b_, s_.to_radians, Real::integer(1));
        basic::let(b_, s_.from_radians, Real::integer(1));
        basic::locate(b_, 1, 1);
        print(String(c_.radian));
    }
}

void Calculator::cmd_layer_normal() {
    set(s_.key_layer, 0);
    basic::locate(b_, 7, 1);
    print(String(label_row(3)));
    basic::locate(b_, 8, 1);
    print(String(label_row(4)));
    basic::locate(b_, 6, 23);
    print(String(c_.count_cover));
    cmd_window_normal();
}

void Calculator::cmd_layer_stat() {
    set(s_.key_layer, 1);
    basic::locate(b_, 7, 1);
    print(String(label_row(5)));
    basic::locate(b_, 8, 1);
    print(String(label_row(6)));
    show_count();
}

bool Calculator::register_number_valid() {
    return basic::compare(b_, Real(level(1)), Real::integer(1)) != Comparison::less &&
           basic::compare(b_, Real(level(1)), Real(s_.max_register_number)) != Comparison::greater;
}

// Register numbers count from the first register of the window.
std::int16_t Calculator::register_number() {
    return basic::to_integer(b_, Real(level(1)) + Real(s_.window_base) - Real::integer(1));
}

void Calculator::cmd_store() {
    if (register_number_valid()) {
        basic::let(b_, reg(register_number()), Real(level(2)));
        drop();
    } else {
        message(c_.wrong_parameter);
    }
    redraw_registers();
}

void Calculator::cmd_recall() {
    if (get(s_.max_depth) > get(s_.depth)) {
        if (register_number_valid()) {
            basic::let(b_, level(1), Real(reg(register_number())));
        } else {
            message(c_.wrong_parameter);
        }
    } else {
        say_overflow();
    }
}

}  // namespace calculator

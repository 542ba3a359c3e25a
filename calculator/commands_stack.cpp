// The stack primitives, the commands of the direct list, store and recall.
#include "basic/console.hpp"
#include "calculator/calculator.hpp"

namespace calculator {

using basic::Comparison;
using basic::Real;
using basic::String;

// Moves the depth and writes no value, so the new level 1 is whatever its slot last held. Depth 3
// dropped to 2 and lifted again shows slot 3 as it was, unless something was stored there in
// between.
void Calculator::stack_lift() {
    line(SourceLine::stack_lift);
    if (get(s_.max_depth) > get(s_.depth)) {
        set(s_.depth, std::int16_t(get(s_.depth) + 1));
    } else {
        say_overflow();
    }
}

void Calculator::drop() {
    line(SourceLine::drop);
    if (get(s_.depth) > 0) {
        set(s_.depth, std::int16_t(get(s_.depth) - 1));
    } else {
        say_too_few();
    }
}

void Calculator::dup() {
    line(SourceLine::dup);
    const std::int16_t depth = get(s_.depth);
    // The copy goes into slot depth + 1 before the depth moves, so both slots are counted from the
    // old depth. An empty stack fails this test too and is told apart from a full one below.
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
void Calculator::cmd_undrop() {
    line(SourceLine::undrop);
    stack_lift();
}

void Calculator::cmd_swap() {
    line(SourceLine::swap);
    basic::let(b_, s_.t, Real(level(1)));
    basic::let(b_, level(1), Real(level(2)));
    basic::let(b_, level(2), Real(s_.t));
}

// z y x becomes y x z.
void Calculator::cmd_rot() {
    line(SourceLine::rot);
    if (get(s_.depth) > 2) {
        // The deepest value is saved first because the next line overwrites it: 1 2 3, with 3 on
        // top, becomes 2 3 1.
        basic::let(b_, s_.t, Real(level(3)));
        basic::let(b_, level(3), Real(level(2)));
        basic::let(b_, level(2), Real(level(1)));
        basic::let(b_, level(1), Real(s_.t));
    } else {
        say_too_few();
    }
}

void Calculator::cmd_over() {
    line(SourceLine::over);
    if (get(s_.max_depth) > get(s_.depth)) {
        set(s_.depth, std::int16_t(get(s_.depth) + 1));
        basic::let(b_, level(1), Real(level(3)));
    } else {
        say_overflow();
    }
}

// x is replaced by the value x levels below it.
void Calculator::cmd_pick() {
    line(SourceLine::pick);
    if (get(s_.max_depth) > get(s_.depth)) {
        // This is a slot number counted from the bottom. At depth 5 with x = 2 it is slot 3, two
        // below x in slot 5.
        const std::int16_t picked = basic::to_integer(b_, Real(s_.depth) - Real(level(1)));
        basic::let(b_, level(1), Real(slot(picked)));
    } else {
        say_overflow();
    }
}

void Calculator::cmd_clear_stack() {
    line(SourceLine::clear_stack);
    // Clearing lowers the depth and leaves the slots filled, so cmd_undrop afterwards brings back
    // slot 1. The registers under the dialog keep their values, so the answer calls for no redraw
    // of them here.
    ask_yes(1, 13, 3, 31, c_.clear_stack_question, &Calculator::clear_stack_now);
}

// A question on the bottom row gives the row back itself.
void Calculator::clear_stack_now() {
    set(s_.depth, 0);
    // Row 8 lies outside the dialog's rectangle, so the restore that follows in ask_yes does not
    // undo this.
    if (edition_.window_dialogs) restore_bottom_row();
}

void Calculator::cmd_clear_registers() {
    line(SourceLine::clear_registers);
    // The dialog's area covers the left end of registers 2..4, so the window
    // is drawn once the area is given back.
    if (ask_yes(1, 13, 3, 29, c_.clear_registers_question, &Calculator::clear_registers_now)) redraw_registers();
}

void Calculator::clear_registers_now() {
    for (std::int16_t i = 1; i <= get(s_.max_register_number); ++i) basic::let(b_, reg(i), Real::integer(0));
}

void Calculator::cmd_pi() {
    line(SourceLine::pi);
    if (get(s_.max_depth) > get(s_.depth)) {
        set(s_.depth, std::int16_t(get(s_.depth) + 1));
        basic::let(b_, level(1), Real::integer(4) * basic::atn(Real::integer(1)));
    } else {
        say_overflow();
    }
}

void Calculator::cmd_chs() {
    line(SourceLine::chs);
    basic::let(b_, level(1), Real(level(1)) * Real::integer(-1));
}

void Calculator::cmd_eex() {
    line(SourceLine::eex);
    // x becomes 10^x and the product then replaces y: 3 and 4 give 3 * 10000 = 30000, on a stack
    // one shorter.
    cmd_exp10();
    cmd_mul();
}

// Level 1 is then shown with 1 to 16 significant digits.
void Calculator::cmd_fix() {
    line(SourceLine::fix);
    // The sign is ignored and x is rounded before the remainder is taken: 5 gives 6 digits, 15
    // gives 16, and 16 wraps round to 1.
    const std::int16_t magnitude = basic::to_integer(b_, basic::abs(Real(level(1))));
    // The remainder replaces x before the drop, so cmd_undrop returns it and not the number
    // entered: 20 comes back as 4.
    basic::let(b_, level(1), Real::integer(std::int16_t(magnitude % 16)));
    basic::let(b_, s_.tos_digits, Real(level(1)) + Real::integer(1));
    drop();
}

void Calculator::cmd_angle_mode() {
    line(SourceLine::angle_mode);
    // from_radians doubles as the mode flag: it is 1 for radians and about 57.3 for degrees. Both
    // factors must change together, since sine, cosine and tangent scale by to_radians and their
    // inverses by from_radians.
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

// Label rows 3 and 4 belong to layer 0, rows 5 and 6 to layer 1. restore_bottom_row depends on
// this numbering when it computes 2 * key_layer + 4.
void Calculator::cmd_layer_normal() {
    line(SourceLine::layer_normal);
    set(s_.key_layer, 0);
    basic::locate(b_, 7, 1);
    print(String(label_row(3)));
    basic::locate(b_, 8, 1);
    print(String(label_row(4)));
    if (!edition_.statistics_layer) return;
    basic::locate(b_, 6, 23);
    print(String(c_.count_cover));
    cmd_window_normal();
}

void Calculator::cmd_layer_stat() {
    line(SourceLine::layer_stat);
    set(s_.key_layer, 1);
    basic::locate(b_, 7, 1);
    print(String(label_row(5)));
    basic::locate(b_, 8, 1);
    print(String(label_row(6)));
    if (edition_.statistics_layer) show_count();
}

bool Calculator::register_number_valid() {
    // x is compared before it is rounded, so 0.9 is refused although it would round to 1.
    return basic::compare(b_, Real(level(1)), Real::integer(1)) != Comparison::less &&
           basic::compare(b_, Real(level(1)), Real(s_.max_register_number)) != Comparison::greater;
}

// Register numbers count from the first register of the window, in the
// edition whose window moves.
std::int16_t Calculator::register_number() {
    if (!edition_.statistics_layer) return basic::to_integer(b_, Real(level(1)));
    // x = 1 means the first register of the window: with window_base 16, x = 3 gives 16 + 3 - 1 =
    // 18.
    return basic::to_integer(b_, Real(level(1)) + Real(s_.window_base) - Real::integer(1));
}

void Calculator::cmd_store() {
    line(SourceLine::store);
    if (register_number_valid()) {
        basic::let(b_, reg(register_number()), Real(level(2)));
        // This removes just the register number, so the stored value stays on top. A refused
        // number stays on the stack.
        drop();
    } else {
        message(c_.wrong_parameter);
    }
    redraw_registers();
}

void Calculator::cmd_recall() {
    line(SourceLine::recall);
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

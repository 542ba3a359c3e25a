// The statistics layer of edition 1.1, never finished: "sumx" and "sumy"
// only name themselves (the stack redraw that follows overwrites them),
// "s" collects the pairs on the stack into the data arrays, which nothing
// reads, and every other key but the arithmetic ones is a placeholder.
#include "basic/console.hpp"
#include "calculator/calculator.hpp"

namespace calculator {

using basic::Real;
using basic::String;

void Calculator::cmd_sum_x() {
    line(SourceLine::sum_x);
    basic::locate(b_, 5, 1);
    print(String(c_.sum_x));
}

void Calculator::cmd_sum_y() {
    line(SourceLine::sum_y);
    basic::locate(b_, 5, 1);
    print(String(c_.sum_y));
}

// Slots 1, 3, 5, ... are x, the slots above them y; a pair past the end of
// `data_y` is the subscript error.
void Calculator::cmd_collect_pairs() {
    line(SourceLine::collect_pairs);
    const std::int16_t last = std::int16_t(get(s_.depth) - 1);
    for (std::int16_t i = 1; i <= last; i = std::int16_t(i + 2)) {
        basic::let(b_, s_.data_x->at(b_, {i}), Real(slot(i)));
        basic::let(b_, s_.data_y->at(b_, {i}), Real(slot(std::int16_t(i + 1))));
    }
}

void Calculator::cmd_dummy() {
    line(SourceLine::dummy);
    basic::locate(b_, 5, 1);
    print(String(c_.dummy));
}

}  // namespace calculator

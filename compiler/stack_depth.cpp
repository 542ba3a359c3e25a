#include "compiler/stack_depth.hpp"

#include <algorithm>

namespace compiler {

namespace {
bool pushes_right_first(Operator op) { return op == Operator::subtract || op == Operator::divide; }

bool is_comparison(Operator op) {
    return op == Operator::equal || op == Operator::not_equal || op == Operator::less ||
           op == Operator::less_equal || op == Operator::greater || op == Operator::greater_equal;
}

// Operands evaluated in turn, each value staying on its stack while the next is evaluated.
StackDepth in_turn(const Expression& first, const Expression& second) {
    const StackDepth a = stack_depth(first), b = stack_depth(second);
    const int real_held = first.type == ValueType::string ? 0 : 1;
    const int string_held = first.type == ValueType::string ? 1 : 0;
    return {std::max(a.reals, real_held + b.reals), std::max(a.strings, string_held + b.strings)};
}
}  // namespace

StackDepth stack_depth(const Expression& e) {
    const bool is_string = e.type == ValueType::string;
    const StackDepth own{is_string ? 0 : 1, is_string ? 1 : 0};
    switch (e.kind) {
    case Expression::Kind::constant:
    case Expression::Kind::string_constant:
    case Expression::Kind::variable: return own;
    case Expression::Kind::element: {
        StackDepth d = own;
        for (const auto& subscript : e.operands) {
            const StackDepth s = stack_depth(*subscript);
            d = {std::max(d.reals, s.reals), std::max(d.strings, s.strings)};
        }
        return d;
    }
    case Expression::Kind::operation: {
        if (e.operands.size() == 1) return stack_depth(*e.operands[0]);
        const Expression& a = *e.operands[0];
        const Expression& b = *e.operands[1];
        // integer arithmetic keeps its operands in registers; reals and strings stay on their stacks
        if (e.type == ValueType::integer && !is_comparison(e.op)) {
            const StackDepth x = stack_depth(a), y = stack_depth(b);
            return {std::max({x.reals, y.reals, 1}), std::max(x.strings, y.strings)};
        }
        const bool right_first = pushes_right_first(e.op) || (is_comparison(e.op) && a.type != ValueType::string);
        StackDepth d = right_first ? in_turn(b, a) : in_turn(a, b);
        if (e.op == Operator::power) d.reals = std::max(d.reals, 3);  // the power function duplicates its base
        return d;
    }
    case Expression::Kind::function:
    case Expression::Kind::user_function: {
        // strings and (for DEF FN) reals wait on their stacks for the arguments after them
        StackDepth d = own;
        int reals_held = 0, strings_held = 0;
        for (const auto& argument : e.operands) {
            const StackDepth a = stack_depth(*argument);
            d = {std::max(d.reals, reals_held + a.reals), std::max(d.strings, strings_held + a.strings)};
            if (argument->type == ValueType::string) ++strings_held;
            else if (e.kind == Expression::Kind::user_function && argument->type != ValueType::integer) ++reals_held;
        }
        d.reals = std::max(d.reals, 2);  // FIX and its kin push their argument twice
        return d;
    }
    }
    return own;
}

}  // namespace compiler

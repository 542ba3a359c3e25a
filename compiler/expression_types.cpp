/*
 * Works out types from the leaves upward and records what it meets in the shared analysis. infer()
 * dispatches on the kind of node, and the private methods call it again for their operands before
 * judging them, so operand types are settled first. Mismatches are recorded as diagnostics and the
 * walk goes on, which lets one run report several. Scalars and arrays are entered at their first
 * use if nothing has entered them before.
 */
#include "compiler/expression_types.hpp"

#include "compiler/builtins.hpp"

namespace compiler {

// Relies on the numeric enumerators being in order of width. It is meant for numeric types, so
// operation() puts integer in place of a string operand first.
ValueType wider(ValueType a, ValueType b) { return int(a) > int(b) ? a : b; }

std::size_t value_bytes(ValueType type) {
    switch (type) {
    case ValueType::integer: return 2;
    case ValueType::long_integer:
    case ValueType::single:
    // A string takes 4 bytes here whatever its length.
    case ValueType::string: return 4;
    case ValueType::double_real: return 8;
    }
    return 8;
}

std::size_t ExpressionTypes::array_bytes(const ArrayShape& shape) {
    std::size_t elements = 1;
    // Bounds are inclusive and count from 0: a double array with bounds 10 and 4 has 11 * 5
    // elements and takes 440 bytes.
    for (int bound : shape.upper_bounds) elements *= std::size_t(bound) + 1;
    return elements * value_bytes(shape.type);
}

void ExpressionTypes::mismatch(const Expression& e, const char* needed) {
    diagnostics_.error(e.position, std::string("type mismatch: ") + needed + " is needed here");
}

void ExpressionTypes::infer(Expression& e, std::multimap<std::string, SourcePosition>& reads) {
    // Kept for the private methods, which pass it back in when they recurse; the map must outlive
    // the call.
    reads_ = &reads;
    switch (e.kind) {
    case Expression::Kind::constant:
    case Expression::Kind::string_constant: return;
    case Expression::Kind::variable:
        // emplace leaves an existing entry alone, while the multimap of reads keeps each position,
        // so repeated reads are all recorded.
        analysis_.variables.emplace(e.name, e.type);
        reads.emplace(e.name, e.position);
        return;
    case Expression::Kind::element: element(e); return;
    case Expression::Kind::operation: operation(e); return;
    case Expression::Kind::function: function(e); return;
    case Expression::Kind::user_function: user_function(e); return;
    }
}

void ExpressionTypes::element(Expression& e) {
    for (auto& subscript : e.operands) {
        infer(*subscript, *reads_);
        if (!is_numeric(subscript->type)) mismatch(*subscript, "a number");
    }
    used_arrays_.insert(e.name);
    auto found = analysis_.arrays.find(e.name);
    if (found == analysis_.arrays.end()) {
        // an array without DIM has the bound 10 in each dimension it is used with
        ArrayShape shape;
        shape.type = e.type;
        shape.upper_bounds.assign(e.operands.size(), 10);
        // The first use fixes the number of dimensions: after A(1), a later A(1, 2) is reported
        // below.
        found = analysis_.arrays.emplace(e.name, shape).first;
    }
    if (found->second.upper_bounds.size() != e.operands.size())
        diagnostics_.error(e.position, e.name + " has " + std::to_string(found->second.upper_bounds.size()) +
                                           " dimensions, not " + std::to_string(e.operands.size()));
}

void ExpressionTypes::operation(Expression& e) {
    for (auto& operand : e.operands) infer(*operand, *reads_);
    Expression& a = *e.operands[0];
    if (e.operands.size() == 1) {
        if (!is_numeric(a.type)) mismatch(a, "a number");
        // Negation keeps its operand's type. NOT gives an integer, or a long for a long operand.
        e.type = e.op == Operator::logical_not ? (a.type == ValueType::long_integer ? a.type : ValueType::integer) : a.type;
        return;
    }
    Expression& b = *e.operands[1];
    const bool strings = a.type == ValueType::string && b.type == ValueType::string;
    switch (e.op) {
    // Two strings are joined. One string and one number fall through to the mismatch checks below.
    case Operator::add:
        if (strings) {
            e.type = ValueType::string;
            return;
        }
        break;
    case Operator::equal:
    case Operator::not_equal:
    case Operator::less:
    case Operator::less_equal:
    case Operator::greater:
    case Operator::greater_equal:
        // Either two numbers or two strings may be compared; the blame goes to the right operand,
        // and the result is an integer in each case.
        if (is_numeric(a.type) != is_numeric(b.type)) mismatch(b, is_numeric(a.type) ? "a number" : "a string");
        e.type = ValueType::integer;
        return;
    default: break;
    }
    if (!is_numeric(a.type)) mismatch(a, "a number");
    if (!is_numeric(b.type)) mismatch(b, "a number");
    // Integer stands in for an operand already reported, so a result type can still be chosen.
    const ValueType both = wider(is_numeric(a.type) ? a.type : ValueType::integer,
                                 is_numeric(b.type) ? b.type : ValueType::integer);
    switch (e.op) {
    case Operator::divide:
    // Integers do not stay integers here, since 7 / 2 is 3.5: the result is single unless an
    // operand is double.
    case Operator::power: e.type = both == ValueType::double_real ? both : ValueType::single; return;
    case Operator::integer_divide:
    case Operator::modulo:
    case Operator::logical_and:
    case Operator::logical_or:
    case Operator::logical_xor:
    case Operator::logical_eqv:
    case Operator::logical_imp:
        // reals are rounded to integers first; only a long operand makes the result long
        e.type = (e.op == Operator::integer_divide || e.op == Operator::modulo) &&
                         (a.type == ValueType::long_integer || b.type == ValueType::long_integer)
                     ? ValueType::long_integer
                     : ValueType::integer;
        return;
    default: e.type = both; return;
    }
}

void ExpressionTypes::function(Expression& e) {
    const Builtin& b = *find_builtin(e.name);
    for (auto& operand : e.operands) infer(*operand, *reads_);
    // The early return also protects the loop below, which indexes the parameters by operand
    // number. The result type needs no work, as the parser took it from the table.
    if (e.operands.size() < b.required || e.operands.size() > b.parameters.size()) {
        diagnostics_.error(e.position, "wrong number of arguments for " + e.name);
        return;
    }
    if (e.name == "RND" && !e.operands.empty() &&
        (e.operands[0]->kind != Expression::Kind::constant || e.operands[0]->number <= 0))
        diagnostics_.error(e.position, "RND takes no argument here but a positive constant: the library has one sequence");
    // INSTR(a$, b$) leaves out the start; STRING$ and FRE take a string or a number
    const bool instr_without_start = e.name == "INSTR" && e.operands.size() == 2;
    for (std::size_t k = 0; k < e.operands.size(); ++k) {
        // With two operands both are strings, so the table's first entry, the start position, must
        // not be applied to the first of them.
        const Parameter p = instr_without_start ? Parameter::text : b.parameters[k];
        const Expression& arg = *e.operands[k];
        if ((e.name == "STRING$" && k == 1) || e.name == "FRE") continue;
        if (p == Parameter::number && !is_numeric(arg.type)) mismatch(arg, "a number");
        if (p == Parameter::text && is_numeric(arg.type)) mismatch(arg, "a string");
    }
}

void ExpressionTypes::user_function(Expression& e) {
    for (auto& operand : e.operands) infer(*operand, *reads_);
    // The generator expands a function's body at each call, so a function that called itself would
    // never finish expanding.
    if (e.name == defining_) {
        diagnostics_.error(e.position, e.name + " cannot call itself");
        return;
    }
    const auto found = analysis_.functions.find(e.name);
    if (found == analysis_.functions.end()) {
        diagnostics_.error(e.position, e.name + " is not defined by a DEF FN above");
        return;
    }
    const Statement& def = *found->second;
    if (def.parameters.size() != e.operands.size()) {
        diagnostics_.error(e.position, "wrong number of arguments for " + e.name);
        return;
    }
    // Only number against string matters; differing numeric widths are converted when the
    // generator stores the parameters.
    for (std::size_t k = 0; k < e.operands.size(); ++k)
        if (is_numeric(def.parameters[k]->type) != is_numeric(e.operands[k]->type))
            mismatch(*e.operands[k], is_numeric(def.parameters[k]->type) ? "a number" : "a string");
}

}  // namespace compiler

/*
 * Keeps one fixed table of the language's built-in functions and finds entries in it by name. The
 * lookup hands out a pointer into the table itself, so callers share the same constant entry and
 * must not free it.
 */
#include "compiler/builtins.hpp"

#include <array>

namespace compiler {

namespace {
using P = Parameter;
using T = ValueType;

// A row reads name, result type, parameter types, then how many arguments are required. MID$ lists
// three parameters and requires 2, so its last may be left out; RND requires 0. The count alone
// does not say which argument is missing: INSTR also requires 2 of 3, but there the first is the
// optional one. The listed types are not the whole rule either, as the notes on STRING$ and FRE
// show.
const std::vector<Builtin>& builtins() {
    // Built on the first call and never changed after, which keeps the returned pointers valid.
    // The names are views of string literals, so they need no storage of their own.
    static const std::vector<Builtin> table = {
        {"ABS", T::double_real, {P::number}, 1},
        {"ATN", T::double_real, {P::number}, 1},
        {"COS", T::double_real, {P::number}, 1},
        {"EXP", T::double_real, {P::number}, 1},
        {"FIX", T::double_real, {P::number}, 1},
        {"INT", T::double_real, {P::number}, 1},
        {"LOG", T::double_real, {P::number}, 1},
        {"SGN", T::integer, {P::number}, 1},
        {"SIN", T::double_real, {P::number}, 1},
        {"SQR", T::double_real, {P::number}, 1},
        {"TAN", T::double_real, {P::number}, 1},
        {"RND", T::single, {P::number}, 0},
        {"CINT", T::integer, {P::number}, 1},
        {"CLNG", T::long_integer, {P::number}, 1},
        {"CSNG", T::single, {P::number}, 1},
        {"CDBL", T::double_real, {P::number}, 1},
        {"ASC", T::integer, {P::text}, 1},
        {"CHR$", T::string, {P::number}, 1},
        {"HEX$", T::string, {P::number}, 1},
        {"OCT$", T::string, {P::number}, 1},
        {"BIN$", T::string, {P::number}, 1},
        {"INSTR", T::integer, {P::number, P::text, P::text}, 2},  // the first may be left out
        {"LEFT$", T::string, {P::text, P::number}, 2},
        {"RIGHT$", T::string, {P::text, P::number}, 2},
        {"MID$", T::string, {P::text, P::number, P::number}, 2},
        {"LEN", T::integer, {P::text}, 1},
        {"LCASE$", T::string, {P::text}, 1},
        {"UCASE$", T::string, {P::text}, 1},
        {"STR$", T::string, {P::number}, 1},
        {"STRING$", T::string, {P::number, P::number}, 2},  // the second may be a string
        {"SPACE$", T::string, {P::number}, 1},
        {"VAL", T::double_real, {P::text}, 1},
        {"CVI", T::integer, {P::text}, 1},
        {"CVS", T::single, {P::text}, 1},
        {"CVD", T::double_real, {P::text}, 1},
        {"MKI$", T::string, {P::number}, 1},
        {"MKS$", T::string, {P::number}, 1},
        {"MKD$", T::string, {P::number}, 1},
        {"ERR", T::integer, {}, 0},
        {"ERL", T::integer, {}, 0},
        {"INKEY$", T::string, {}, 0},
        {"INPUT$", T::string, {P::number, P::number}, 1},
        {"CSRLIN", T::integer, {}, 0},
        {"INSTAT", T::integer, {}, 0},
        {"POS", T::integer, {P::number}, 1},
        {"SCREEN", T::integer, {P::number, P::number}, 2},
        {"POINT", T::integer, {P::number, P::number}, 2},
        {"EOF", T::integer, {P::number}, 1},
        {"LOC", T::double_real, {P::number}, 1},
        {"LOF", T::double_real, {P::number}, 1},
        {"FRE", T::double_real, {P::number}, 1},  // a string argument selects the string space
        {"PEEK", T::integer, {P::number}, 1},
        {"INP", T::integer, {P::number}, 1},
        {"DATE$", T::string, {}, 0},
        {"TIME$", T::string, {}, 0},
        {"COMMAND$", T::string, {}, 0},
        {"REG", T::integer, {P::number}, 1},
        {"LPOS", T::integer, {P::number}, 1},
    };
    return table;
}
}  // namespace

const Builtin* find_builtin(std::string_view name) {
    // The reference matters: a copy would leave the returned pointer dangling. The match is exact,
    // with case and the $ counting, so "LEFT" does not find LEFT$.
    for (const Builtin& b : builtins())
        if (b.name == name) return &b;
    // Null means the name is not a built-in, so test the result before using it.
    return nullptr;
}

}  // namespace compiler

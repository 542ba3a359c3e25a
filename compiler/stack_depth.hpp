#pragma once
// How many places an expression takes at its deepest on the library's value
// stacks.  The real-number stack has 9 slots and no check (a tenth push
// loses the bottom value); the string stack has 32 entries above the real
// one.  A deeper expression would compute something wrong without a word,
// so the checks refuse it.
#include "compiler/ast.hpp"

namespace compiler {

struct StackDepth {
    int reals = 0;
    int strings = 0;
};

// Of an expression whose types are known.
StackDepth stack_depth(const Expression& e);

// The most an expression may take: a slot each is left for what a statement
// holds while it evaluates one more value, and for the services' own use.
constexpr int real_slots_for_expressions = 7;
constexpr int string_entries_for_expressions = 30;

}  // namespace compiler

#pragma once
// What the checks learn about a program and the code generator builds on:
// the variables and arrays with their types, the DEF FN functions, where
// each line starts, and how the block statements pair up.
#include <map>
#include <string>
#include <vector>

#include "compiler/ast.hpp"
#include "compiler/diagnostics.hpp"

namespace compiler {

struct ArrayShape {
    ValueType type = ValueType::single;
    std::vector<int> upper_bounds;  // per dimension, as DIM gives them (or 10 when there is no DIM)
};

struct Analysis {
    std::map<std::string, ValueType> variables;  // every scalar, with its suffix
    std::map<std::string, ArrayShape> arrays;
    std::map<std::string, const Statement*> functions;  // DEF FN by typed name
    int option_base = 0;
    // Block pairing, by statement.
    std::map<const Statement*, std::vector<const Statement*>> next_closes;  // NEXT -> the FORs it ends, inner first
    std::map<const Statement*, const Statement*> wend_of;       // WHILE -> WEND
    std::map<const Statement*, const Statement*> while_of;      // WEND -> WHILE
    std::map<const Statement*, const Statement*> block_if_of;   // ELSEIF, ELSE, END IF -> their IF
    std::map<const Statement*, const Statement*> previous_branch;  // ELSEIF, ELSE, END IF -> the branch before
    // The statement index in program order of each numbered line and label.
    std::map<long, std::size_t> line_index;
    std::map<std::string, std::size_t> label_index;
};

// Checks the program and fills in the type of every expression.  Errors and
// warnings go to `diagnostics`.
Analysis analyse(Program& program, Diagnostics& diagnostics);

}  // namespace compiler

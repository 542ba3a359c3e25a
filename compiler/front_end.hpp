#pragma once
// Source text to a checked program: tokens, syntax, types, names, blocks.
#include <string_view>

#include "compiler/analysis.hpp"
#include "compiler/ast.hpp"

namespace compiler {

struct CheckedProgram {
    Program program;
    Analysis analysis;
};

// The program and what the checks found; `diagnostics` holds every error and warning.
CheckedProgram check(std::string_view source, Diagnostics& diagnostics);

}  // namespace compiler

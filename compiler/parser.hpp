#pragma once
// Builds the program from its tokens.  A syntax error is reported and the
// parser goes on with the next statement, so that one run shows them all.
#include <string_view>

#include "compiler/ast.hpp"
#include "compiler/diagnostics.hpp"

namespace compiler {

Program parse(std::string_view source, Diagnostics& diagnostics);

}  // namespace compiler

#pragma once
// Turns BASIC source text into tokens.  Comments (' and REM) end their line;
// the text behind DATA is kept raw, since its items are stored exactly as
// written.
#include <string_view>
#include <vector>

#include "compiler/diagnostics.hpp"
#include "compiler/token.hpp"

namespace compiler {

// Every line ends with an end_of_line token, the whole text with end_of_file.
std::vector<Token> tokenize(std::string_view source, Diagnostics& diagnostics);

}  // namespace compiler

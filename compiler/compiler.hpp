#pragma once
// BASIC source to a program image: the front end's checks, then code, then
// the image in the shared program-file layout.  Nothing is produced when
// there is an error.
#include <cstdint>
#include <string_view>
#include <vector>

#include "compiler/code_generator.hpp"
#include "compiler/diagnostics.hpp"

namespace compiler {

struct CompileResult {
    std::vector<Diagnostic> diagnostics;  // in source order
    std::vector<std::uint8_t> image;      // empty when there are errors
    std::vector<std::uint8_t> services_called;
    bool ok() const { return !image.empty(); }
};

CompileResult compile(std::string_view source, GeneratorOptions options = {});

}  // namespace compiler

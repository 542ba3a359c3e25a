/*
 * Checks the source and, when no error is recorded, generates code, works out the header and
 * assembles the image. Warnings do not stop generation, and the diagnostics are returned either
 * way.
 */
#include "compiler/compiler.hpp"

#include <stdexcept>

#include "compiler/front_end.hpp"

namespace compiler {

CompileResult compile(std::string_view source, GeneratorOptions options) {
    CompileResult result;
    Diagnostics diagnostics;
    CheckedProgram checked = check(source, diagnostics);
    if (!diagnostics.has_errors()) {
        try {
            GeneratedProgram generated = CodeGenerator(checked.program, checked.analysis, options).run();
            const installer::ImageHeader header = installer::image_header(generated.sizes);
            result.image = installer::program_file(
                header, {generated.code, generated.data_items, &generated.constants, generated.data_image});
            result.services_called = std::move(generated.services_called);
        } catch (const std::length_error& too_big) {
            // The layout limits surface here as a length_error; the image stays empty, so ok() is
            // false.
            diagnostics.error({1, 1}, std::string("the program is too big: ") + too_big.what());
        }
    }
    result.diagnostics = diagnostics.sorted();
    return result;
}

}  // namespace compiler

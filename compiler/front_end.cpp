/*
 * Parses, then analyses without testing for errors in between, so one run can report from both
 * stages.
 */
#include "compiler/front_end.hpp"

#include "compiler/parser.hpp"

namespace compiler {

CheckedProgram check(std::string_view source, Diagnostics& diagnostics) {
    CheckedProgram checked;
    checked.program = parse(source, diagnostics);
    checked.analysis = analyse(checked.program, diagnostics);
    return checked;
}

}  // namespace compiler

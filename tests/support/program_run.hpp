#pragma once
// One test program run on a fresh palmtop with the library installed: what
// the program wrote to the console and its DOS return code.
#include <string>

#include "support/palmtop.hpp"

namespace test_support {

struct ProgramRun {
    std::string output;  // console output of the program alone
    std::uint16_t return_code = 0;
};

inline ProgramRun run_program(Palmtop& palmtop, const basic::ProgramDefinition& definition, basic::ProgramBody body) {
    palmtop.programs.add(definition, std::move(body));
    palmtop.run("KTRUN");
    const std::size_t before = palmtop.transcript().size();
    ProgramRun run;
    run.return_code = palmtop.run(definition.file_name());
    run.output = palmtop.transcript().substr(before);
    return run;
}

inline ProgramRun run_program(const basic::ProgramDefinition& definition, basic::ProgramBody body) {
    Palmtop palmtop;
    return run_program(palmtop, definition, std::move(body));
}

}  // namespace test_support

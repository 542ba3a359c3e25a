#pragma once
// The calculator programs: STAKULUS.COM (edition 2.01) and STAKUL11.COM
// (edition 1.1), each a program definition with the state laid out in it,
// and the programs among a machine's built-in files.
#include "basic/program_definition.hpp"
#include "basic/programs.hpp"
#include "calculator/calc_state.hpp"

namespace calculator {

struct StakulusDefinition {
    basic::ProgramDefinition program;
    CalcState state;
};

// The same layout every time, so a test can find the state of a running program.
StakulusDefinition define_stakulus();
StakulusDefinition define_stakul11();

void add_stakulus(basic::Programs& programs);
void add_stakul11(basic::Programs& programs);

}  // namespace calculator

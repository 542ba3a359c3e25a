#pragma once
// STAKULUS.COM, the calculator edition 2.01: its program definition with the
// state laid out in it, and the program among a machine's built-in files.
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

void add_stakulus(basic::Programs& programs);

}  // namespace calculator

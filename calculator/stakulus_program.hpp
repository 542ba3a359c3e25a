#pragma once
// The calculator programs: STAKULUS.COM (edition 2.01) and STAKUL11.COM
// (edition 1.1), each a program definition with the state laid out in it,
// and the programs among a machine's built-in files.
#include <functional>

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

// A front end that keeps the calculator between runs: called at the start
// of the program, it may put back the machine as an earlier run left it at a
// key wait of the main loop; answers whether it did, and the calculator then
// goes straight to its main loop.
using Resume = std::function<bool(basic::Basic&)>;

void add_stakulus(basic::Programs& programs, Resume resume = {});
void add_stakul11(basic::Programs& programs, Resume resume = {});

}  // namespace calculator

#pragma once
// The programs every emulated palmtop carries besides KTRUN: the calculator
// editions and the small demonstration programs.
#include "basic/programs.hpp"
#include "calculator/stakulus_program.hpp"

namespace apps {

// `resume` may put back a kept calculator when one of the editions starts.
void add_builtin_programs(basic::Programs& programs, const calculator::Resume& resume = {});

}  // namespace apps

#pragma once
// The programs every emulated palmtop carries besides KTRUN: the calculator
// editions and the small demonstration programs.
#include "basic/programs.hpp"

namespace apps {

void add_builtin_programs(basic::Programs& programs);

}  // namespace apps

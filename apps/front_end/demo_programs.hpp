#pragma once
// Small programs every machine carries for trying the command line: ECHO
// prints its command tail (COMMAND$) and the date and time.
#include "basic/programs.hpp"

namespace apps {

void add_demo_programs(basic::Programs& programs);

}  // namespace apps

#pragma once
// Small programs every machine carries for trying the command line: ECHO
// prints its command tail (COMMAND$) and the date and time; GRAPHICS shows
// the graphics screen, text in the library's font among lines and a circle,
// until a key is pressed.
#include "basic/programs.hpp"

namespace apps {

void add_demo_programs(basic::Programs& programs);

}  // namespace apps

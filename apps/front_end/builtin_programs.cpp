/*
 * Registers both calculator editions, which share one resume hook, and then the demonstration
 * programs in the caller's program list.
 */
#include "apps/front_end/builtin_programs.hpp"

#include "apps/front_end/demo_programs.hpp"
#include "calculator/stakulus_program.hpp"

namespace apps {

void add_builtin_programs(basic::Programs& programs, const calculator::Resume& resume) {
    calculator::add_stakulus(programs, resume);
    calculator::add_stakul11(programs, resume);
    add_demo_programs(programs);
}

}  // namespace apps

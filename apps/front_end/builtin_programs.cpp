#include "apps/front_end/builtin_programs.hpp"

#include "calculator/stakulus_program.hpp"

namespace apps {

void add_builtin_programs(basic::Programs& programs) {
    calculator::add_stakulus(programs);
    calculator::add_stakul11(programs);
}

}  // namespace apps

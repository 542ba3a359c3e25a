#include "apps/front_end/builtin_programs.hpp"

namespace apps {

void add_builtin_programs(basic::Programs&) {}

}  // namespace apps

// The services of this subsystem, by number; the library's table is built from this list.
#include "runtime/dispatch/service.hpp"

namespace runtime {

ServiceList system_services() { return {}; }

}  // namespace runtime

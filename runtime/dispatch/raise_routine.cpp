#include "runtime/dispatch/raise_routine.hpp"

#include <string>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime {

// Error trapping and the fatal report come with the error-handling services;
// until then a raised error stops the machine and names itself.
void raise_routine(Runtime& runtime) {
    throw platform::MachineFault("BASIC error " + std::to_string(runtime.word(work_area::err_code)) +
                                 " raised, and error handling is not provided yet");
}

}  // namespace runtime

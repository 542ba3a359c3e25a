#include "runtime/numbers/status_exit.hpp"

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime::numbers {

void store_status(Runtime& runtime, Status status) { runtime.set_byte(work_area::fp_status, std::uint8_t(status)); }

void raise_status_error(Runtime& runtime, StatusErrorRule rule) {
    // A status byte a program poked out of range still counts as a failure.
    const std::uint8_t status = runtime.byte(work_area::fp_status);
    if (status == 0) return;
    const std::uint8_t error = status <= 4 ? status_error(Status(status), rule) : 5;
    runtime.raise(error);
}

}  // namespace runtime::numbers

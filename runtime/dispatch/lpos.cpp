// Service 6Bh lpos: the printer head column, counted from 1.
#include "runtime/dispatch/control_services.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime {

void lpos(Runtime& runtime) {
    auto& r = runtime.regs();
    if (r.ax > 1) runtime.raise(5);
    r.ax = std::uint16_t(runtime.word(work_area::printer_column) + 1);
}

}  // namespace runtime

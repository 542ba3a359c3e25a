#include "runtime/numbers/real_stack.hpp"

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime::numbers {

namespace {

std::uint16_t slot(unsigned k) { return std::uint16_t(work_area::real_stack + 8 * k); }

}  // namespace

Real read_real(const Runtime& runtime, std::uint16_t offset) {
    return Real{runtime.memory().read64(runtime.data_seg(), offset)};
}

void write_real(Runtime& runtime, std::uint16_t offset, Real value) {
    runtime.memory().write64(runtime.data_seg(), offset, value.bits);
}

Real fac(const Runtime& runtime) { return read_real(runtime, work_area::fac); }
Real arg(const Runtime& runtime) { return read_real(runtime, work_area::arg); }
void set_fac(Runtime& runtime, Real value) { write_real(runtime, work_area::fac, value); }
void set_arg(Runtime& runtime, Real value) { write_real(runtime, work_area::arg, value); }

// Slots 0..7 move up as one block, as the library's string move does.
void real_push(Runtime& runtime) {
    runtime.memory().move_block(runtime.data_seg(), slot(1), slot(0), (work_area::real_stack_slots - 1) * 8);
}

void real_pop(Runtime& runtime) {
    write_real(runtime, work_area::popped_real, fac(runtime));
    runtime.memory().move_block(runtime.data_seg(), slot(0), slot(1), (work_area::real_stack_slots - 1) * 8);
}

}  // namespace runtime::numbers

#include "runtime/numbers/real_stack.hpp"

namespace runtime::numbers {

namespace {

std::uint16_t slot(unsigned k) { return std::uint16_t(work_area::real_stack + 8 * k); }

}  // namespace

// Slots 0..7 move up as one block, as the library's string move does.
void real_push(Runtime& runtime) {
    runtime.memory().move_block(runtime.data_seg(), slot(1), slot(0), (work_area::real_stack_slots - 1) * 8);
}

void real_pop(Runtime& runtime) {
    write_real(runtime, work_area::popped_real, fac(runtime));
    runtime.memory().move_block(runtime.data_seg(), slot(0), slot(1), (work_area::real_stack_slots - 1) * 8);
}

}  // namespace runtime::numbers

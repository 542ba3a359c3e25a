#pragma once
// The real-number stack in the work area: 9 slots of 8 bytes from 0250h,
// slot 0 the top (FAC), slot 1 the next (ARG).  There is no depth counter:
// a push loses slot 8, a pop leaves slot 8 as it was.
#include <cstdint>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/numbers/real.hpp"

namespace runtime::numbers {

// The 8 bytes at `offset` in the data segment, little-endian.  Inline: the
// arithmetic services do little else.
inline Real read_real(const Runtime& runtime, std::uint16_t offset) {
    return Real{runtime.memory().read64(runtime.data_seg(), offset)};
}
inline void write_real(Runtime& runtime, std::uint16_t offset, Real value) {
    runtime.memory().write64(runtime.data_seg(), offset, value.bits);
}

inline Real fac(const Runtime& runtime) { return read_real(runtime, work_area::fac); }
inline Real arg(const Runtime& runtime) { return read_real(runtime, work_area::arg); }
inline void set_fac(Runtime& runtime, Real value) { write_real(runtime, work_area::fac, value); }
inline void set_arg(Runtime& runtime, Real value) { write_real(runtime, work_area::arg, value); }

// Slots 0..7 move to 1..8; slot 0 keeps a copy of the old top.
void real_push(Runtime& runtime);
// Slots 1..8 move to 0..7; the old top goes to the popped-real field.
void real_pop(Runtime& runtime);
// `value` stored into slot 1, then a pop: the same bytes in one move.
void real_pop_onto(Runtime& runtime, Real value);

}  // namespace runtime::numbers

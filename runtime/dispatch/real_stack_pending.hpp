/*
 * Keeps 64-bit reals as four words each in the data segment, in a stack without a pointer: push
 * and pop move every value by one slot. A push only makes room, so the caller stores the new value
 * afterwards with set_fac, as read_number does.
 */
#pragma once
// Stand-in for the numbers package's real-number stack until it lands (same
// names and effects); removed at that merge.
#include <cstdint>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/numbers/real.hpp"

namespace runtime::numbers {

inline Real read_real(const Runtime& runtime, std::uint16_t offset) {
    std::uint64_t bits = 0;
    for (unsigned k = 0; k < 4; ++k) bits |= std::uint64_t(runtime.word(std::uint16_t(offset + 2 * k))) << (16 * k);
    return Real{bits};
}
inline void write_real(Runtime& runtime, std::uint16_t offset, Real value) {
    for (unsigned k = 0; k < 4; ++k)
        runtime.set_word(std::uint16_t(offset + 2 * k), std::uint16_t(value.bits >> (16 * k)));
}
inline Real fac(const Runtime& runtime) { return read_real(runtime, work_area::fac); }
inline void set_fac(Runtime& runtime, Real value) { write_real(runtime, work_area::fac, value); }
inline void real_push(Runtime& runtime) {
    // Deepest slot first, so each value is read before it is overwritten: a, b, c become a, a, b,
    // and c is lost without an error.
    for (unsigned k = work_area::real_stack_slots - 1; k > 0; --k)
        write_real(runtime, std::uint16_t(work_area::real_stack + 8 * k),
                   read_real(runtime, std::uint16_t(work_area::real_stack + 8 * (k - 1))));
}
inline void real_pop(Runtime& runtime) {
    write_real(runtime, work_area::popped_real, fac(runtime));
    // Upwards here: a, b, c become b, c, c, the deepest slot keeping its value.
    for (unsigned k = 0; k + 1 < work_area::real_stack_slots; ++k)
        write_real(runtime, std::uint16_t(work_area::real_stack + 8 * k),
                   read_real(runtime, std::uint16_t(work_area::real_stack + 8 * (k + 1))));
}

}  // namespace runtime::numbers

// Service 09h string_compare: a$ (below) against b$ (top), byte by byte as
// unsigned values, the shorter string the smaller when one begins the
// other; the result in ZF (equal) and CF (a$ below b$).
#include <algorithm>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_services.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime {

namespace {
// The two bodies compared where they lie in the string space.
std::strong_ordering compare_bodies(Runtime& runtime, StringDescriptor a, StringDescriptor b) {
    const platform::Memory& memory = runtime.memory();
    const std::uint16_t segment = runtime.word(work_area::string_seg);
    const std::uint16_t common = std::min(a.length(), b.length());
    for (std::uint16_t k = 0; k < common; ++k) {
        const std::uint8_t x = memory.read8(segment, std::uint16_t(a.offset + k));
        const std::uint8_t y = memory.read8(segment, std::uint16_t(b.offset + k));
        if (x != y) return x <=> y;
    }
    return a.length() <=> b.length();
}
}  // namespace

void string_compare(Runtime& runtime) {
    const StringOperands operands = string_operands(runtime);
    const auto order = compare_bodies(runtime, operands.left, operands.right);
    pop_release(runtime);
    pop_release(runtime);
    runtime.regs().set_zero(order == 0);
    runtime.regs().set_carry(order < 0);
    runtime.return_with_flags();
}

}  // namespace runtime

// Service 09h string_compare: a$ (below) against b$ (top), byte by byte as
// unsigned values, the shorter string the smaller when one begins the
// other; the result in ZF (equal) and CF (a$ below b$).
#include <algorithm>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/strings/string_services.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime {

void string_compare(Runtime& runtime) {
    const StringOperands operands = string_operands(runtime);
    const StringText a(runtime, operands.left), b(runtime, operands.right);
    const auto order = std::lexicographical_compare_three_way(a.bytes().begin(), a.bytes().end(), b.bytes().begin(),
                                                              b.bytes().end());
    pop_release_operands(runtime);
    runtime.regs().set_zero(order == 0);
    runtime.regs().set_carry(order < 0);
    runtime.return_with_flags();
}

}  // namespace runtime

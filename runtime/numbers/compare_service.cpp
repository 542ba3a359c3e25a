// Service 9Eh fp_compare: FAC against ARG, both popped, the outcome in ZF and
// CF (PF as well for an unordered pair) through the far return that keeps
// the handler's flags.  No status, no error.
#include "runtime/dispatch/runtime.hpp"
#include "runtime/numbers/number_services.hpp"
#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_stack.hpp"

namespace runtime::numbers {

void fp_compare(Runtime& runtime) {
    const CompareFlags flags = real_compare(fac(runtime), arg(runtime));
    real_pop(runtime);
    real_pop(runtime);
    auto& r = runtime.regs();
    r.set_zero(flags.zero);
    r.set_carry(flags.carry);
    r.set_flag(platform::flag::parity, flags.unordered());
    runtime.return_with_flags();
}

}  // namespace runtime::numbers

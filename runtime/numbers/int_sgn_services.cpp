// Services 66h fp_int and 72h fp_sgn.  Neither writes fp_status.
#include "runtime/dispatch/runtime.hpp"
#include "runtime/numbers/numeric_services.hpp"
#include "runtime/numbers/other_number_services.hpp"
#include "runtime/numbers/real_stack.hpp"

namespace runtime::numbers {

// In place on FAC; a value without fraction bits to clear (|x| >= 2^52, an
// infinity, a NaN) stays there when error 6 is raised.
void fp_int(Runtime& runtime) {
    const RealOrError result = real_int(fac(runtime));
    if (result.error != 0) runtime.raise(result.error);
    set_fac(runtime, result.value);
}

void fp_sgn(Runtime& runtime) {
    runtime.regs().ax = std::uint16_t(real_sgn(fac(runtime)));
    real_pop(runtime);
}

}  // namespace runtime::numbers

// Services 59h, 5Ah, 60h, 6Ah and 73h-75h: a function replacing FAC, then
// the status exit (error 5 for any nonzero status).
#include "runtime/numbers/number_services.hpp"
#include "runtime/numbers/real_functions.hpp"
#include "runtime/numbers/real_stack.hpp"
#include "runtime/numbers/status_exit.hpp"

namespace runtime::numbers {

namespace {

void replace_fac(Runtime& runtime, RealResult (*function)(Real)) {
    const RealResult result = function(fac(runtime));
    set_fac(runtime, result.value);
    store_status(runtime, result.status);
    raise_status_error(runtime, StatusErrorRule::general);
}

}  // namespace

void fp_atn(Runtime& runtime) { replace_fac(runtime, real_atn); }
void fp_cos(Runtime& runtime) { replace_fac(runtime, real_cos); }
void fp_exp(Runtime& runtime) { replace_fac(runtime, real_exp); }
void fp_log(Runtime& runtime) { replace_fac(runtime, real_log); }
void fp_sin(Runtime& runtime) { replace_fac(runtime, real_sin); }
void fp_sqr(Runtime& runtime) { replace_fac(runtime, real_sqr); }
void fp_tan(Runtime& runtime) { replace_fac(runtime, real_tan); }

}  // namespace runtime::numbers

// Services 97h-9Ch and 9Fh: a result from ARG and FAC stored into ARG's
// slot, one pop so that it becomes FAC, then the status exit.
#include "runtime/numbers/number_services.hpp"
#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_functions.hpp"
#include "runtime/numbers/real_stack.hpp"
#include "runtime/numbers/status_exit.hpp"

namespace runtime::numbers {

namespace {

void finish_binary(Runtime& runtime, RealResult result, StatusErrorRule rule) {
    store_status(runtime, result.status);
    real_pop_onto(runtime, result.value);
    raise_status_error(runtime, rule);
}

}  // namespace

void fp_add(Runtime& runtime) {
    finish_binary(runtime, real_add(fac(runtime), arg(runtime)), StatusErrorRule::general);
}

void fp_sub(Runtime& runtime) {  // FAC - ARG
    finish_binary(runtime, real_sub(fac(runtime), arg(runtime)), StatusErrorRule::general);
}

void fp_sub_rev(Runtime& runtime) {  // ARG - FAC
    finish_binary(runtime, real_sub_reversed(fac(runtime), arg(runtime)), StatusErrorRule::general);
}

void fp_mul(Runtime& runtime) {
    finish_binary(runtime, real_mul(fac(runtime), arg(runtime)), StatusErrorRule::general);
}

void fp_div(Runtime& runtime) {  // FAC / ARG
    finish_binary(runtime, real_div_swapped(fac(runtime), arg(runtime)), StatusErrorRule::division);
}

void fp_div_rev(Runtime& runtime) {  // ARG / FAC
    finish_binary(runtime, real_div(fac(runtime), arg(runtime)), StatusErrorRule::division);
}

void fp_power(Runtime& runtime) {  // ARG ^ FAC
    finish_binary(runtime, real_power(arg(runtime), fac(runtime)), StatusErrorRule::power);
}

}  // namespace runtime::numbers

/*
 * Steps a linear congruential generator modulo 2^32 or reseeds it, returning the new state for the
 * caller to store.
 */
#include "runtime/numbers/numeric_services.hpp"
#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_convert.hpp"
#include "runtime/numbers/real_functions.hpp"

namespace runtime::numbers {

RandomDraw rnd_next(RandomState state) {
    state.seed = state.seed * 0x0808'8405u + 1;
    // 31 bits remain, so the signed conversion below stays nonnegative and the draw below 1.
    state.last_value = state.seed >> 1;
    // 2^-31 as the library forms it: 2 raised to the integer power -31.
    const Real scale = real_int_power(Real{0x4000'0000'0000'0000}, -31).value;
    return {state, real_mul(scale, long_to_real(std::int32_t(state.last_value)))};
}

RandomizeResult randomize_seed(RandomState state, Real x) {
    const SingleConversion single = real_to_single(x);
    if (single.overflow) return {state, 6};
    // The single's bit pattern, not its numeric value, becomes the seed.
    state.seed = single.value.bits;
    return {state, 0};
}

}  // namespace runtime::numbers

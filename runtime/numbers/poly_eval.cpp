#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_functions.hpp"

namespace runtime::numbers {

RealResult poly_eval(std::span<const Real> coefficients, Real z) {
    RealResult acc{coefficients.front(), Status::normal};
    for (const Real c : coefficients.subspan(1)) {
        acc = real_mul(z, acc.value);
        acc = real_add(c, acc.value);
    }
    return acc;
}

RealResult poly_eval_sq(std::span<const Real> coefficients, Real v) {
    return poly_eval(coefficients, real_mul(v, v).value);
}

}  // namespace runtime::numbers

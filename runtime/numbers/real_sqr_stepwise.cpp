#include "runtime/numbers/exponent_step.hpp"
#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_functions.hpp"

namespace runtime::numbers {

namespace {

// The 16-bit seed y2, about 2^15 * sqrt(m'), from the top bits of m' in
// [1, 4): one table-free linear guess and two integer Newton steps.
std::uint32_t integer_root_seed(Real m_prime) {
    // X = floor(m' * 2^28) for m' < 2, 2 * floor(m' * 2^27) for m' >= 2
    const std::uint32_t x_fixed = std::uint32_t(m_prime.significand() >> 24) << (m_prime.exponent_field() - 0x3FF);
    const std::uint32_t c = x_fixed >> 16;
    const std::uint32_t y0 = ((c * 0xA6E0) >> 16) + 0x1710;
    std::uint32_t q = x_fixed / y0;
    const std::uint32_t y1 = y0 + q / 4 + ((q >> 1) & 1);
    q = x_fixed / y1;
    std::uint32_t y2 = y1 + q;
    // The sum reaches 10000h at most (m' just below 4); in a 16-bit register
    // it drops the carry and then 1, which leaves FFFFh.
    if (y2 > 0xFFFF) y2 = (y2 - 0x10000 - 1) & 0xFFFF;
    return y2;
}

// y2 / 2^15 as a real; y2 lies in 8000h..FFFFh, so its top bit is bit 15 and
// the 15 bits below it become the top fraction bits.
Real seed_to_real(std::uint32_t y2) {
    return real_from_fields(false, 0x3FF, std::uint64_t(y2 & 0x7FFF) << 37);
}

}  // namespace

RealResult real_sqr_stepwise(Real x) {
    if (x.negative()) return {real_constants::nan, Status::invalid};  // -0 included
    if (x.is_inf_or_nan()) return {real_constants::plus_infinity, Status::overflow};
    if (x.is_zero()) return {real_constants::zero, Status::normal};

    // x = m' * 2^E with E even and m' in [1, 4)
    const int e = x.unbiased_exponent();
    const int even_e = e - (e & 1);  // rounds down, also for negative e
    const Real m_prime = real_from_fields(false, unsigned(0x3FF + e - even_e), x.fraction());

    RealResult y{seed_to_real(integer_root_seed(m_prime)), Status::normal};
    for (int step = 0; step < 2; ++step) {
        const Real quotient = real_div_swapped(m_prime, y.value).value;
        y = real_add(quotient, y.value);
        y.value = add_to_exponent(y.value, -1);
    }
    y.value = add_to_exponent(y.value, even_e / 2);
    return y;
}

}  // namespace runtime::numbers

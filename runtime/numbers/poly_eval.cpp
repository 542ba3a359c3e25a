#include <bit>

#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_functions.hpp"
#include "runtime/numbers/truncated_product.hpp"

namespace runtime::numbers {

namespace {

// A finite nonzero real taken apart, its significand already in the place
// where both operations take it (hidden bit 60, eight zero guard bits).
// Between the steps of a polynomial the value stays in this form: packing it
// after each step only for the next step to take it apart again would lie on
// the chain of dependent steps.
struct Unpacked {
    std::uint64_t working = 0;
    int exponent = 0;  // unbiased
    bool negative = false;
};

Unpacked unpack(Real x) { return {x.significand() << 8, x.unbiased_exponent(), x.negative()}; }

Real pack(Unpacked u) { return real_from_fields(u.negative, unsigned(u.exponent + 1023), u.working >> 8); }

bool finite_nonzero(Real x) { return !x.is_zero() && !x.is_inf_or_nan(); }

// round_and_pack without the packing: guard bit 7 decides, and a carry out
// of the fraction makes the significand 1.0 one binade up.
Unpacked rounded(bool negative, int exponent, std::uint64_t working) {
    const std::uint64_t r = (working + 0x80) & ~std::uint64_t{0xFF};
    if ((r >> 61) != 0) [[unlikely]] return {r >> 1, exponent + 1, negative};
    return {r, exponent, negative};
}

// Whether round_and_pack would have given this value rather than +0 or an
// infinity.
bool in_normal_range(const Unpacked& u) { return unsigned(u.exponent + 1022) <= 2045; }

// real_mul(z, acc) for finite nonzero operands, z split once.  This and sum
// are inlined into both loops of poly_eval, whose steps they are.
struct Factor {
    std::uint64_t s = 0;  // z's significand with the hidden bit at 63
    int exponent = 0;     // z's unbiased exponent plus the one the product adds
    bool negative = false;
};

[[gnu::always_inline]] inline Unpacked product(const Factor& z, const Unpacked& acc) {
    const detail::TruncatedProduct p = detail::truncated_product(acc.working, z.s);
    return rounded(acc.negative != z.negative, acc.exponent + z.exponent + p.exponent_adjust, p.working);
}

// real_add(c, p) for finite nonzero c and p.  An exact cancellation leaves a
// zero significand, which the caller treats as leaving the normal range.
[[gnu::always_inline]] inline Unpacked sum(const Unpacked& c, const Unpacked& p) {
    const bool c_big = c.exponent >= p.exponent;  // on equal exponents c, the x operand, is the big one
    const Unpacked big = c_big ? c : p;
    const Unpacked small = c_big ? p : c;
    const unsigned distance = unsigned(big.exponent - small.exponent);
    // A branch rather than a select: it is all but never taken, and a select
    // would wait for the shift on the chain of steps.
    if (distance > 53) [[unlikely]] return big;
    const std::uint64_t a = big.working;
    const std::uint64_t b = small.working >> distance;
    int exponent = big.exponent;
    if (big.negative == small.negative) {
        std::uint64_t v = a + b;
        if ((v >> 61) != 0) {
            exponent += 1;
            v >>= 1;
        }
        return rounded(big.negative, exponent, v);
    }
    std::uint64_t v = a - b;
    bool negative = big.negative;
    if (b >= a) {
        v = b - a;
        negative = small.negative;
    }
    const int shift = (std::countl_zero(v) - 3) & 63;  // bring the top bit to bit 60
    return rounded(negative, exponent - shift, v << shift);
}

// Whether the steps are known beforehand to stay in the normal range: with
// a positive z below 2 and positive coefficients nothing cancels, each
// accumulator lies between its coefficient and 2^(n + 1) times the largest
// one, and each product above z times the smallest coefficient, halved.
bool stays_in_range(const Polynomial& polynomial, Real z) {
    const int z_exponent = z.unbiased_exponent();
    return polynomial.positive() && !z.negative() && z_exponent <= 0 &&
           polynomial.lowest_exponent() + z_exponent >= -1021 &&
           polynomial.highest_exponent() + int(polynomial.coefficients().size()) + 2 <= 1023;
}

}  // namespace

RealResult poly_eval_stepwise(std::span<const Real> coefficients, Real z) {
    RealResult acc{coefficients.front(), Status::normal};
    for (const Real c : coefficients.subspan(1)) {
        acc = real_mul(z, acc.value);
        acc = real_add(c, acc.value);
    }
    return acc;
}

// The Horner steps for a finite nonzero z and finite nonzero coefficients
// while every intermediate result stays finite and nonzero, which is all but
// always: then each step is real_mul(z, acc) and real_add(c, acc) exactly and
// the status is normal.  Where a step leaves that ground, the steps one call
// at a time.  Where it is known not to, the steps go unchecked: the fewer
// instructions a step takes, the sooner the processor reaches the work after
// the polynomial.
RealResult poly_eval(const Polynomial& polynomial, Real z) {
    const std::span<const Real> coefficients = polynomial.coefficients();
    if (!finite_nonzero(z) || !polynomial.finite_nonzero()) return poly_eval_stepwise(coefficients, z);
    const Factor factor{z.significand() << 11, z.unbiased_exponent() + 1, z.negative()};
    Unpacked acc = unpack(coefficients.front());
    if (stays_in_range(polynomial, z)) {
        for (const Real c : coefficients.subspan(1)) acc = sum(unpack(c), product(factor, acc));
        return {pack(acc), Status::normal};
    }
    bool in_range = true;
    for (const Real c : coefficients.subspan(1)) {
        const Unpacked p = product(factor, acc);
        acc = sum(unpack(c), p);
        // Checked once at the end: a value out of range makes the rest
        // meaningless but harmless, and the branch stays off the chain.
        in_range = in_range && in_normal_range(p) && acc.working != 0 && in_normal_range(acc);
    }
    if (!in_range) return poly_eval_stepwise(coefficients, z);
    return {pack(acc), Status::normal};
}

RealResult poly_eval_sq(const Polynomial& polynomial, Real v) { return poly_eval(polynomial, real_mul(v, v).value); }

}  // namespace runtime::numbers

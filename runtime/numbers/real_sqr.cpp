// The square root without its Newton steps, where it can be shown that they
// would give the same bits; everywhere else the steps themselves.
//
// Write m' = s^2 with s in [1, 2), u = 2^-52 and K = s / u.  The seed lies
// within 2^-15.02 s of s for every m' (checked over every value of the top
// bits of m' that it reads), so the first step leaves |y1 - s| < 2^-30.03.  The second step
// divides: m' / y1 = 2s - y1 + (y1 - s)^2 / y1, and the division's working
// value misses that by tau, from 1.25 working units (2^-60) above to
// D units below (D from the reciprocal's error for this divisor, below).
// As y1 lies on the grid of u, rounding the quotient and adding y1 rounds
// 2s + tau to that grid, and the addition rounds once more, ties away:
//     result = floor(K + 3/4 + tau / 2u).
// In 2^-62 units (Z = K * 1024) tau / 2u is 2 tau in working units, so the
// steps give floor((Z + 768) / 1024) unless Z + 768 lies within 2D + 4 below
// or 2.5 + 4 above a multiple of 1024 (4 for the error of the estimate of Z).
#include "runtime/numbers/real_functions.hpp"
#include "runtime/numbers/reciprocal_seed.hpp"
#include "runtime/numbers/scaled_root.hpp"

namespace runtime::numbers {

namespace {

constexpr std::uint64_t one_q62 = std::uint64_t{1} << 62;

// An upper bound of D.  The division's reciprocal R of a divisor S = y1
// 2^63 comes out as 2^127 / S (1 - e1^2), less up to one unit, with
//     |e1| <= (1 - w)^2 + 1.5 (1 + 2^-15) 2^-31,   w = r0 S / 2^79,
// r0 the seed of S's top word; so the quotient falls short by at most
// e1^2 2^61 units, plus the partial products left out (4 units, 8 when the
// quotient is normalised by one bit, as it is for m' >= 2) and 1/4 for R's
// last unit.  y1 has the top word of s: the caller makes sure s is not
// within 2^-29 of the next, and w taken from s rather than y1 moves (1 - w)^2
// by less than 2^-42.
std::uint64_t quotient_shortfall_bound(std::uint64_t root, bool normalised) {
    const std::uint64_t r0 = detail::reciprocal_seed(std::uint32_t(root >> 47));
    const std::int64_t seed_error = (std::int64_t{1} << 47) - std::int64_t(r0 * (root >> 31));  // (1 - w) 2^47
    const std::uint64_t quarter = (std::uint64_t(seed_error < 0 ? -seed_error : seed_error) >> 2) + 1;  // below 2^31.1
    const std::uint64_t e1_q62 = ((quarter * quarter) >> 28) + 1 + 3'242'700'309;  // + 1.51 * 2^-31
    const std::uint64_t e1_q58 = (e1_q62 >> 4) + 1;
    return ((e1_q58 * e1_q58) >> 55) + 1 + (normalised ? 8 : 4) + 1;
}

// Whether the Newton steps are bound to end on floor((root + 768) / 1024)
// (the root in 2^-62 units, within 4 of the true one).
bool steps_settled(std::uint64_t root, bool normalised) {
    // near 1 and 2 the quotient or y1 may fall into the next binade
    constexpr std::uint64_t binade_margin = std::uint64_t{1} << 37;  // 2^-25
    if (root < one_q62 + binade_margin || root > 2 * one_q62 - binade_margin) return false;
    constexpr std::uint64_t top_word_unit = std::uint64_t{1} << 47;
    constexpr std::uint64_t top_word_margin = std::uint64_t{1} << 33;  // 2^-29
    const std::uint64_t within_word = root & (top_word_unit - 1);
    if (within_word < top_word_margin || within_word > top_word_unit - top_word_margin) return false;

    constexpr std::uint64_t estimate_error = 4;
    const std::uint64_t place = (root + 768) & 1023;
    return place >= estimate_error + 2 * quotient_shortfall_bound(root, normalised) + 1 &&
           place <= 1023 - (estimate_error + 2 * 2 + 1);
}

}  // namespace

RealResult real_sqr(Real x) {
    if (x.negative() || x.is_inf_or_nan() || x.is_zero()) return real_sqr_stepwise(x);

    // x = m' * 2^E with E even and m' = m / 2^52 in [1, 4)
    const unsigned field = x.exponent_field();
    const bool odd_exponent = (field & 1) == 0;
    const std::uint64_t m = x.significand() << unsigned(odd_exponent);
    const std::uint64_t root = detail::scaled_root(m);
    if (!steps_settled(root, odd_exponent)) return real_sqr_stepwise(x);

    // The significand's hidden bit adds the 1 missing from the field 1022 + E/2.
    const int half_e = (int(field) - 1023 - int(odd_exponent)) / 2;
    return {Real{(std::uint64_t(1022 + half_e) << 52) + ((root + 768) >> 10)}, Status::normal};
}

}  // namespace runtime::numbers

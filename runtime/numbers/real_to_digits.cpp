#include <algorithm>
#include <cassert>

#include "runtime/numbers/decimal.hpp"
#include "runtime/numbers/real_arith.hpp"

namespace runtime::numbers {

namespace {

// floor(log10 |x|) from the binary exponent and the top 7 fraction bits, as a
// 32-bit sum scaled by 65536: 4D10h is log10(2) and the h term a piecewise
// linear log10(1 + h/128).  Where the estimate is one too low the caller
// corrects it; just below a power of ten it can be one too high, and then
// the scaled value lies just below 1 and the first digit is 0.
std::int32_t log10_estimate_scaled(Real x) {
    const std::int32_t h = std::int32_t((x.fraction() >> 45) & 0x7F);
    const std::int32_t t = (0xC513 - 86 * h) & 0xFFFF;
    const std::int32_t c = h * (t / 256);
    return x.unbiased_exponent() * 0x4D10 + c;
}

// Arithmetic shift: floor(sum / 65536) also for negative sums.
int scaled_floor(std::int32_t sum) { return int(sum >> 16); }

bool at_least_ten(Real y) { return (y.top_word() & 0x7FFF) >= 0x4024; }

// x scaled into [1, 10) and the power k it was scaled by.
struct Scaled {
    Real y{};
    int k = 0;
};

Scaled scale_to_one_digit(Real x) {
    const std::int32_t estimate = log10_estimate_scaled(x);
    int k = scaled_floor(estimate);
    if (k >= 0) {
        Real y = real_div_swapped(x, pow10(k).value).value;
        if (at_least_ten(y)) {
            k += 1;
            y = real_div_swapped(x, pow10(k).value).value;
        }
        return {y, k};
    }
    // Below 1 the exponent is counted twice, which lowers the estimate.
    k = scaled_floor(estimate + x.unbiased_exponent());
    Real y = real_mul(x, pow10(-k).value).value;
    if (at_least_ten(y)) {
        k += 1;
        y = real_mul(x, pow10(-k).value).value;
    }
    return {y, k};
}

constexpr int fraction_bits = 56;
constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << fraction_bits) - 1;

// The integers whose digits are taken without the scaling.  An integer N of
// m <= d digits scales to y = N / 10^(m-1) (the power exact below 2^53) with
// one rounding of the division, at most 2^-49 from N's own digits read as a
// number in [1, 10); the rounding digit behind d digits then rounds back to
// exactly them while 2^-49 < 5 * 10^-d, which holds for d <= 15.
constexpr int most_shortcut_digits = 15;
constexpr std::uint64_t powers_of_ten[most_shortcut_digits + 1] = {
    1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000, 1'000'000'000, 10'000'000'000,
    100'000'000'000, 1'000'000'000'000, 10'000'000'000'000, 100'000'000'000'000, 1'000'000'000'000'000};

// The digits of a shortcut integer: its own, then zeros up to d.
std::optional<DigitString> integer_digits(Real x, ShortcutInteger integer, int d) {
    std::optional<DigitString> result;
    DigitString& out = result.emplace();
    out.count = d;
    out.position = integer.digits;
    out.negative = x.negative();
    std::fill(out.digits.begin() + integer.digits, out.digits.begin() + d, '0');
    put_decimal_digits(integer.magnitude, integer.digits, out.digits.data());
    return result;
}

}  // namespace

// Found one too low, the power is corrected by the scaling; found one too
// high, the scaling would give a leading 0, and the shortcut is not taken.
std::optional<ShortcutInteger> shortcut_integer(Real x, int d) {
    const int e = x.unbiased_exponent();
    if (d > most_shortcut_digits || e < 0 || e > 49 || (x.significand() & ((Real::hidden_bit >> e) - 1)) != 0)
        return std::nullopt;
    const std::uint64_t n = x.significand() >> (52 - e);
    int m = 1;
    while (m <= d && n >= powers_of_ten[m]) ++m;
    const int k = scaled_floor(log10_estimate_scaled(x));
    if (m > d || (k != m - 1 && k != m - 2)) return std::nullopt;
    return ShortcutInteger{n, m};
}

std::optional<DigitString> real_to_digits(Real x, int d) {
    if (const auto integer = shortcut_integer(x, d)) return integer_digits(x, *integer, d);
    return real_to_digits_scaled(x, d);
}

std::optional<DigitString> real_to_digits_scaled(Real x, int d) {
    assert(d >= 1 && d <= max_decimal_digits);
    std::optional<DigitString> result;
    if (x.is_inf_or_nan()) return result;
    // Built where it is returned: a copy would read back as a block what was
    // just written digit by digit, which the processor cannot forward.
    DigitString& out = result.emplace();
    out.count = d;
    if (x.is_zero()) {
        out.digits.fill('0');
        out.position = 1;
        return result;
    }

    Scaled scaled = scale_to_one_digit(x);
    // y in [1, 10) as a fixed-point number with 56 fraction bits (or just
    // below 1, see above).
    const int shift = 4 + scaled.y.unbiased_exponent();
    std::uint64_t fixed = shift >= 0 ? scaled.y.significand() << shift : scaled.y.significand() >> -shift;
    // The first digit, then d more, the last of them the rounding digit.
    // Two at a time: the fraction times 100 (below 2^63) is exactly ten times
    // the fraction times 10, so its integer part is the next two digits and
    // its remainder the fraction left after them.
    const auto next_pair = [&fixed] {
        fixed *= 100;
        const unsigned pair = unsigned(fixed >> fraction_bits);
        fixed &= fraction_mask;
        return pair;
    };
    out.digits[0] = char('0' + (fixed >> fraction_bits));
    fixed &= fraction_mask;
    std::size_t place = 1;
    for (; int(place) + 1 < d; place += 2) {
        const unsigned pair = next_pair();
        out.digits[place] = char('0' + pair / 10);
        out.digits[place + 1] = char('0' + pair % 10);
    }
    int rounding_digit = 0;
    if (int(place) == d - 1) {
        const unsigned pair = next_pair();
        out.digits[place] = char('0' + pair / 10);
        rounding_digit = int(pair % 10);
    } else {
        fixed *= 10;
        rounding_digit = int(fixed >> fraction_bits);
    }

    if (rounding_digit >= 5) {
        int i = d - 1;
        while (i >= 0 && out.digits[i] == '9') out.digits[i--] = '0';
        if (i >= 0) {
            ++out.digits[i];
        } else {
            out.digits[0] = '1';
            scaled.k += 1;
        }
    }
    out.position = scaled.k + 1;
    out.negative = scaled.y.negative();
    return result;
}

}  // namespace runtime::numbers

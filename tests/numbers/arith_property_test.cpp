// Properties of add, sub, mul and div over many random operands: results lie
// within one unit in the last place of the exact value (computed exactly in
// 128-bit integers), ties in the guard bits round away from zero, exact cases
// are exact, and multiplication forms exactly the ten upper partial products.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "random_reals.hpp"
#include "runtime/numbers/real_arith.hpp"

namespace {

using namespace runtime::numbers;
using numbers_test::from_double;
using numbers_test::RandomReals;
using numbers_test::to_double;

__extension__ typedef __int128 int128;
__extension__ typedef unsigned __int128 uint128;

constexpr int operations = 200000;

// value = sign * significand * 2^scale, significand a 53-bit integer
struct Exact {
    int128 significand = 0;
    int scale = 0;
};
Exact exact(Real r) {
    const int128 m = int128(r.significand());
    return {r.negative() ? -m : m, r.unbiased_exponent() - 52};
}
int128 abs128(int128 v) { return v < 0 ? -v : v; }

std::string hex(Real r) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(r.bits));
    return text;
}

// |x + y - r| <= one unit in r's last place.
bool sum_within_one_ulp(Real x, Real y, Real r) {
    const Exact ex = exact(x), ey = exact(y);
    const int low = std::min(ex.scale, ey.scale);
    const int128 sum = (ex.significand << (ex.scale - low)) + (ey.significand << (ey.scale - low));
    if (r.is_zero()) return sum == 0;
    const Exact er = exact(r);
    if (er.scale >= low) {
        const int shift = er.scale - low;
        return abs128(sum - (er.significand << shift)) <= (int128(1) << shift);
    }
    const int shift = low - er.scale;  // a deep cancellation: the sum is small
    if (abs128(sum) >= (int128(1) << 70)) return false;
    return abs128((sum << shift) - er.significand) <= 1;
}

// |x * y - r| <= one unit in r's last place.
bool product_within_one_ulp(Real x, Real y, Real r) {
    const Exact ex = exact(x), ey = exact(y), er = exact(r);
    const int shift = er.scale - (ex.scale + ey.scale);
    if (shift < 0 || shift > 60) return false;
    return abs128(ex.significand * ey.significand - (er.significand << shift)) <= (int128(1) << shift);
}

// |y / x - r| <= one unit in r's last place, i.e. |r*x - y| <= |x| * ulp.
bool quotient_within_one_ulp(Real x, Real y, Real r) {
    const Exact ex = exact(x), ey = exact(y), er = exact(r);
    const int shift = (ey.scale - ex.scale) - er.scale;
    if (shift < 0 || shift > 60) return false;
    const int128 difference = er.significand * ex.significand - (ey.significand << shift);
    return abs128(difference) <= abs128(ex.significand);
}

TEST(ArithmeticProperties, SumsAndDifferencesLieWithinOneUlp) {
    RandomReals random(0xADD);
    for (int i = 0; i < operations; ++i) {
        const int ex = random.between(-300, 300);
        const Real x = random.with_exponent(ex, ex);
        const Real y = random.with_exponent(ex - 60, ex + 60);
        const RealResult sum = real_add(x, y);
        ASSERT_EQ(sum.status, Status::normal) << hex(x) << " + " << hex(y);
        ASSERT_TRUE(sum_within_one_ulp(x, y, sum.value)) << hex(x) << " + " << hex(y) << " = " << hex(sum.value);
        const RealResult difference = real_sub(x, y);
        ASSERT_TRUE(sum_within_one_ulp(x, real_neg(y), difference.value))
            << hex(x) << " - " << hex(y) << " = " << hex(difference.value);
    }
}

TEST(ArithmeticProperties, CancellationNearlyEqualOperandsIsExact) {
    // Operands within a factor of two of each other subtract exactly.
    RandomReals random(0xCA7);
    for (int i = 0; i < operations; ++i) {
        const Real x = random.with_exponent(0, 0);
        const Real y = with_sign(random.with_exponent(0, 0), x.negative());
        const RealResult difference = real_sub(x, y);
        ASSERT_EQ(to_double(difference.value), to_double(x) - to_double(y)) << hex(x) << " - " << hex(y);
    }
}

TEST(ArithmeticProperties, ProductsLieWithinOneUlp) {
    RandomReals random(0x3A1);
    for (int i = 0; i < operations; ++i) {
        const Real x = random.with_exponent(-400, 400);
        const Real y = random.with_exponent(-400, 400);
        const RealResult product = real_mul(x, y);
        ASSERT_EQ(product.status, Status::normal);
        ASSERT_TRUE(product_within_one_ulp(x, y, product.value))
            << hex(x) << " * " << hex(y) << " = " << hex(product.value);
    }
}

TEST(ArithmeticProperties, QuotientsLieWithinOneUlp) {
    RandomReals random(0xD17);
    for (int i = 0; i < operations; ++i) {
        const Real x = random.with_exponent(-400, 400);
        const Real y = random.with_exponent(-400, 400);
        const RealResult quotient = real_div(x, y);
        ASSERT_EQ(quotient.status, Status::normal);
        ASSERT_TRUE(quotient_within_one_ulp(x, y, quotient.value))
            << hex(y) << " / " << hex(x) << " = " << hex(quotient.value);
        ASSERT_EQ(real_div_swapped(y, x), quotient);
    }
}

TEST(ArithmeticProperties, DivisorsWithExtremeSignificandsStayWithinOneUlp) {
    // Significands 1.0 and just below 2.0 push the reciprocal seed to its limits.
    RandomReals random(0x5EED);
    const std::uint64_t fractions[] = {0, 1, 2, Real::fraction_mask, Real::fraction_mask - 1,
                                       0x0000'FFFF'FFFF'FFFF, 0x000F'FFF0'0000'0000};
    for (const std::uint64_t fraction : fractions) {
        const Real x = real_from_fields(false, 0x3FF, fraction);
        for (int i = 0; i < 2000; ++i) {
            const Real y = random.with_exponent(-5, 5);
            const RealResult quotient = real_div(x, y);
            ASSERT_TRUE(quotient_within_one_ulp(x, y, quotient.value)) << hex(y) << " / " << hex(x);
        }
        EXPECT_EQ(real_div(x, x).value, real_constants::one) << hex(x) << " / itself";
    }
}

TEST(ArithmeticProperties, TiesInTheGuardBitsRoundAwayFromZero) {
    RandomReals random(0x71E);
    for (int i = 0; i < 20000; ++i) {
        const Real x = random.with_exponent(-100, 100);
        // half a unit of x's last place, with x's sign: an exact tie
        const Real half_ulp = real_from_fields(x.negative(), x.exponent_field() - 53, 0);
        const Real away{x.bits + 1};  // one unit further from zero
        ASSERT_EQ(real_add(x, half_ulp).value, away) << hex(x);
        ASSERT_EQ(real_add(half_ulp, x).value, away) << hex(x);

        // 1.5 * m for an odd significand m has exactly one bit too many
        const Real odd = real_from_fields(x.negative(), 0x3FF, x.fraction() | 1);
        const Real one_and_half{0x3FF8'0000'0000'0000};
        const std::uint64_t triple = 3 * odd.significand();  // 54 or 55 bits, odd
        const Real product = real_mul(one_and_half, odd).value;
        const int extra = (triple >> 54) != 0 ? 2 : 1;          // bits below the last place
        const std::uint64_t rounded = (triple + (std::uint64_t{1} << (extra - 1))) >> extra;
        if (extra == 2 && (triple & 3) != 2) continue;           // a tie only when the dropped bits are 10
        ASSERT_EQ(product.significand(), rounded) << hex(odd);
    }
}

TEST(ArithmeticProperties, IntegerArithmeticIsExact) {
    RandomReals random(0x1A7);
    for (int i = 0; i < operations; ++i) {
        const double a = double(random.between(-(1 << 26), 1 << 26));
        const double b = double(random.between(-(1 << 26), 1 << 26));
        const Real x = from_double(a), y = from_double(b);
        ASSERT_EQ(to_double(real_add(x, y).value), a + b) << a << " + " << b;
        ASSERT_EQ(to_double(real_sub(x, y).value), a - b) << a << " - " << b;
        ASSERT_EQ(to_double(real_mul(x, y).value), a * b) << a << " * " << b;
        if (b != 0) {
            ASSERT_EQ(to_double(real_div(y, from_double(a * b)).value), a) << a * b << " / " << b;
        }
    }
}

TEST(ArithmeticProperties, PowersOfTwoScaleExactly) {
    RandomReals random(0x2E);
    for (int i = 0; i < operations; ++i) {
        const Real x = random.with_exponent(-500, 500);
        const int k = random.between(-500, 500);
        const Real power = real_from_fields(false, unsigned(1023 + k), 0);
        const Real scaled = real_from_fields(x.negative(), unsigned(int(x.exponent_field()) + k), x.fraction());
        ASSERT_EQ(real_mul(power, x).value, scaled) << hex(x) << " * 2^" << k;
        ASSERT_EQ(real_mul(x, power).value, scaled) << "2^" << k << " * " << hex(x);
        ASSERT_EQ(real_div(power, scaled).value, x) << hex(scaled) << " / 2^" << k;
    }
}

// The product as the steps describe it, 16-bit words and all: P from the ten
// upper partial products, the one-bit normalisation of bits 16 and up,
// A = P / 2^16 and round_and_pack.
Real reference_truncated_product(bool negative, int e, std::uint64_t m, std::uint64_t s) {
    uint128 p = 0;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (i + j < 3) continue;
            const std::uint64_t term = ((m >> (16 * i)) & 0xFFFF) * ((s >> (16 * j)) & 0xFFFF);
            p += uint128(term) << (16 * (i + j - 3));
        }
    }
    if (((p >> 76) & 1) == 0) {
        e -= 1;
        p = ((p >> 16) << 17) | (p & 0xFFFF);
    }
    return round_and_pack(negative, e, std::uint64_t(p >> 16)).value;
}

Real reference_product(Real x, Real y) {
    return reference_truncated_product(x.negative() != y.negative(), x.unbiased_exponent() + y.unbiased_exponent() + 1,
                                       y.significand() << 8, x.significand() << 11);
}

// The quotient y / x as the steps describe it, on 128-bit integers.
Real reference_quotient(Real x, Real y) {
    const std::uint64_t s = x.significand() << 11;
    const std::uint32_t s3 = std::uint32_t(s >> 48), s2 = std::uint32_t(s >> 32) & 0xFFFF;
    std::uint32_t r0 = 2 * ((std::uint32_t{1} << 30) / s3);
    if (r0 == 65536) r0 = 65535;
    const std::uint32_t s2r0 = s2 * r0;
    const std::uint32_t t = s3 * r0 + (s2r0 >> 16) + ((s2r0 >> 15) & 1);
    const std::uint32_t n = 0u - t;
    const std::uint32_t r1 = std::uint32_t((std::uint64_t(r0) * n) >> 15);
    const uint128 mask96 = (uint128(1) << 96) - 1;
    const uint128 e = (uint128(0) - uint128(s) * r1) & mask96;
    const uint128 f = ((e & 0xFFFF'FFFF) + (e >> 32) * r1) & mask96;
    const std::uint64_t r = std::uint64_t(f >> 31);
    return reference_truncated_product(x.negative() != y.negative(), y.unbiased_exponent() - x.unbiased_exponent(),
                                       y.significand() << 8, r);
}

// Random operands, and significands at the edges of the words the steps split them into.
std::vector<Real> product_operands() {
    std::vector<Real> operands;
    const std::uint64_t fractions[] = {0, 1, Real::fraction_mask, Real::fraction_mask - 1, 0x0000'FFFF'FFFF'FFFF,
                                       0x000F'FFFF'0000'0000, 0x0000'0000'FFFF'FFFF, 0x0008'0000'0000'0000,
                                       0x000F'FFFF'FFFF'0000, 0x0000'0000'0000'FFFF, 0x000A'AAAA'AAAA'AAAA};
    for (const std::uint64_t fraction : fractions) operands.push_back(real_from_fields(false, 0x3FF, fraction));
    RandomReals random(0x10);
    while (operands.size() < 600) operands.push_back(random.with_exponent(-8, 8));
    return operands;
}

TEST(ArithmeticProperties, ProductsAndQuotientsFollowTheWrittenSteps) {
    int products_unlike_ieee = 0;
    for (const Real x : product_operands()) {
        for (const Real y : product_operands()) {
            const Real product = real_mul(x, y).value;
            ASSERT_EQ(product, reference_product(x, y)) << hex(x) << " * " << hex(y);
            ASSERT_EQ(real_div(x, y).value, reference_quotient(x, y)) << hex(y) << " / " << hex(x);
            if (product != from_double(to_double(x) * to_double(y))) ++products_unlike_ieee;
        }
    }
    // the library's own rounding shows in the last bit for a share of products
    EXPECT_GT(products_unlike_ieee, 0);
}

TEST(ArithmeticProperties, ComparisonAgreesWithTheOrderOfFiniteValues) {
    RandomReals random(0xC0);
    for (int i = 0; i < operations; ++i) {
        const Real x = random.with_exponent(-3, 3);
        const Real y = (i % 3 == 0) ? real_neg(x) : random.with_exponent(-3, 3);
        const double a = to_double(x), b = to_double(y);
        const CompareFlags flags = real_compare(x, y);
        ASSERT_EQ(flags, (CompareFlags{a == b, a < b})) << a << " vs " << b;
    }
}

}  // namespace

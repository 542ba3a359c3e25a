// The elementary functions over many arguments: SQR within one unit in the
// last place and exact on perfect squares, the others close to the true
// value (so a wrong quadrant, sign or table entry shows), the integer power
// exact where the product is, and the Horner evaluation in its written order.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "random_reals.hpp"
#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_convert.hpp"
#include "runtime/numbers/real_functions.hpp"

namespace {

using namespace runtime::numbers;
using numbers_test::from_double;
using numbers_test::RandomReals;
using numbers_test::to_double;

__extension__ typedef unsigned __int128 uint128;

TEST(Functions, SquareRootsLieWithinOneUlp) {
    RandomReals random(0x5a7);
    for (int i = 0; i < 200000; ++i) {
        const Real x = real_abs(random.with_exponent(-1022, 1023));
        const RealResult root = real_sqr(x);
        ASSERT_EQ(root.status, Status::normal);
        // (r - ulp)^2 <= x <= (r + ulp)^2, with r = mr * 2^er and x = mx * 2^ex
        const uint128 mr = root.value.significand();
        const int shift = (x.unbiased_exponent() - 52) - 2 * (root.value.unbiased_exponent() - 52);
        ASSERT_TRUE(shift >= 0 && shift < 60) << std::hex << x.bits;
        const uint128 scaled = uint128(x.significand()) << shift;
        ASSERT_LE((mr - 1) * (mr - 1), scaled) << std::hex << x.bits;
        ASSERT_GE((mr + 1) * (mr + 1), scaled) << std::hex << x.bits;
    }
}

TEST(Functions, SquareRootsOfPerfectSquaresAreExact) {
    RandomReals random(0x59);
    for (int i = 0; i < 100000; ++i) {
        const double n = double(random.between(1, 1 << 26));
        ASSERT_EQ(to_double(real_sqr(from_double(n * n)).value), n) << n;
    }
    for (int k = -1022; k <= 1023; k += 2) {
        const Real power = real_from_fields(false, unsigned(1023 + k), 0);
        ASSERT_EQ(real_sqr(power).value, real_from_fields(false, unsigned(1023 + k / 2), 0)) << "4^" << k / 2;
    }
}

// Relative error against the native long double function, in units of 2^-52.
double error_in_ulps(double value, long double reference) {
    const long double scale = std::max<long double>(std::fabs(reference), 1e-300L);
    return double(std::fabs((long double)value - reference) / scale / 0x1p-52L);
}

TEST(Functions, TrigonometricFunctionsFollowTheTrueValues) {
    RandomReals random(0x7219);
    for (int i = 0; i < 50000; ++i) {
        const double a = std::ldexp(double(random.bits() >> 11), -53) * 200.0 - 100.0;
        const Real x = from_double(a);
        // The angle in turns carries the rounding of a * 1/(2 pi), so the
        // absolute error grows with |a|; near the zeros compare absolutely.
        const double tolerance = 4e-16 + std::fabs(a) * 3e-16;
        EXPECT_NEAR(to_double(real_sin(x).value), std::sin((long double)a), tolerance) << a;
        EXPECT_NEAR(to_double(real_cos(x).value), std::cos((long double)a), tolerance) << a;
        const long double tangent = std::tan((long double)a);
        if (std::fabs(tangent) < 1e3L) {
            EXPECT_NEAR(to_double(real_tan(x).value), tangent, tolerance * (1 + tangent * tangent)) << a;
        }
        if (HasFailure()) return;
    }
}

TEST(Functions, ArctangentExponentialAndLogarithmFollowTheTrueValues) {
    RandomReals random(0xe1);
    for (int i = 0; i < 50000; ++i) {
        const Real x = random.with_exponent(-30, 30);
        const double a = to_double(x);
        EXPECT_LT(error_in_ulps(to_double(real_atn(x).value), std::atan((long double)a)), 3.0) << a;
        // EXP(e) inherits the rounding of e * log2 e, about |e| * 1.5 units
        const double e = std::ldexp(double(random.bits() >> 11), -53) * 1400.0 - 700.0;
        EXPECT_LT(error_in_ulps(to_double(real_exp(from_double(e)).value), std::exp((long double)e)),
                  3.0 + 1.5 * std::fabs(e))
            << e;
        const double l = std::fabs(a);
        const long double log = std::log((long double)l);
        EXPECT_NEAR(to_double(real_log(from_double(l)).value), log, 4e-16 * std::max(1.0L, std::fabs(log))) << l;
        if (HasFailure()) return;
    }
}

TEST(Functions, SineAndCosineKeepTheirSymmetries) {
    RandomReals random(0x5c);
    for (int i = 0; i < 20000; ++i) {
        const Real x = random.with_exponent(-10, 15);
        ASSERT_EQ(real_sin(real_neg(x)).value, real_neg(real_sin(x).value)) << to_double(x);
        ASSERT_EQ(real_cos(real_neg(x)).value, real_cos(x).value) << to_double(x);
    }
}

TEST(Functions, IntegerPowersAreExactWhereTheProductIs) {
    struct Row {
        double base;
        std::int16_t n;
        double expected;
    };
    const Row rows[] = {
        {3, 20, 3486784401.0},   {-3, 33, -5559060566555523.0}, {2, 1023, std::ldexp(1.0, 1023)},
        {2, -1022, std::ldexp(1.0, -1022)}, {0.5, 3, 0.125},    {-2, -3, -0.125},
        {10, 15, 1e15},          {7, 1, 7},                     {-1, 32767, -1},
    };
    for (const auto& row : rows) {
        const RealResult r = real_int_power(from_double(row.base), row.n);
        EXPECT_EQ(to_double(r.value), row.expected) << row.base << " ^ " << row.n;
        EXPECT_EQ(r.status, Status::normal) << row.base << " ^ " << row.n;
    }
    // the exponent as a real takes the integer path, as long as it fits 16 bits
    EXPECT_EQ(real_power(from_double(3), from_double(20)).value, from_double(3486784401.0));
    EXPECT_EQ(real_power(from_double(-2), from_double(-32768)).value, real_constants::zero);
}

TEST(Functions, LogarithmPathPowersFollowTheTrueValues) {
    RandomReals random(0x9f);
    for (int i = 0; i < 20000; ++i) {
        const double base = std::ldexp(double(random.bits() >> 11), -53) * 100.0;
        const double exponent = std::ldexp(double(random.bits() >> 11), -53) * 20.0 - 10.0;
        if (base == 0) continue;
        const RealResult r = real_power(from_double(base), from_double(exponent));
        const long double expected = std::pow((long double)base, (long double)exponent);
        // log2 of the base is carried with about 2^-53 relative error, scaled by the exponent
        const double tolerance = 4.0 + 2.0 * std::fabs(exponent * std::log2(std::max(base, 1 / base)));
        EXPECT_LT(error_in_ulps(to_double(r.value), expected), tolerance) << base << " ^ " << exponent;
        if (HasFailure()) return;
    }
}

TEST(Functions, ExponentialJustAboveTheUnderflowBoundLeavesAZeroExponent) {
    // 2^t for t in (-1023, -1022]: n = -1023 makes the exponent field 0, the
    // value reads as zero and the polynomial's status stands.
    const RealResult r = real_exp2(from_double(-1022.5));
    EXPECT_EQ(r.status, Status::normal);
    EXPECT_TRUE(r.value.is_zero());
    EXPECT_EQ(real_compare(r.value, real_constants::zero), (CompareFlags{true, false}));
    EXPECT_EQ(real_exp2(from_double(-1022.0)).value, real_from_fields(false, 1, 0));
}

TEST(Functions, PolynomialsAreEvaluatedHighestDegreeFirst) {
    // 2z^2 + 3z + 5 at z = 10
    const std::array<Real, 3> coefficients{from_double(2), from_double(3), from_double(5)};
    EXPECT_EQ(to_double(poly_eval(coefficients, from_double(10)).value), 235.0);
    EXPECT_EQ(to_double(poly_eval_sq(coefficients, from_double(-10)).value), 20305.0);
    // the status is the last step's: an underflow in the product is overwritten by the sum
    const std::array<Real, 2> underflowing{from_double(1e-300), real_constants::one};
    EXPECT_EQ(real_mul(from_double(1e-300), from_double(1e-300)).status, Status::underflow);
    EXPECT_EQ(poly_eval(underflowing, from_double(1e-300)), (RealResult{real_constants::one, Status::normal}));
}

}  // namespace

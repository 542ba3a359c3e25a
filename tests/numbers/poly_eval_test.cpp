// The Horner evaluation keeps intermediate values taken apart between its
// steps; it must give the bits and the status of the steps done one call at
// a time, for the functions' own tables and for random ones, over arguments
// of every size, special values included.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "random_reals.hpp"
#include "runtime/numbers/function_constants.hpp"
#include "runtime/numbers/real_functions.hpp"

namespace {

using namespace runtime::numbers;
using numbers_test::RandomReals;

void expect_stepwise_result(const Polynomial& polynomial, Real z) {
    ASSERT_EQ(poly_eval(polynomial, z), poly_eval_stepwise(polynomial.coefficients(), z))
        << std::hex << "z=" << z.bits << " c0=" << polynomial.coefficients().front().bits;
}

// Arguments where the functions call their polynomials, and beyond: any
// exponent, the special patterns and raw bit patterns.
Real argument(RandomReals& random, int i) {
    switch (i % 4) {
    case 0: return random.with_exponent(-12, 1);
    case 1: return random.with_exponent(-1022, 1023);
    case 2: return Real{random.bits()};
    default: {
        constexpr Real specials[] = {real_constants::zero, real_neg(real_constants::zero), real_constants::plus_infinity,
                                     real_constants::nan, real_constants::one, Real{0x0000'0000'0000'0001}};
        return specials[std::size_t(random.between(0, 5))];
    }
    }
}

// count coefficients with random fractions and signs and exponents in lo..hi
std::vector<Real> random_table(RandomReals& random, int count, int lo, int hi) {
    std::vector<Real> table;
    for (int k = 0; k < count; ++k) table.push_back(random.with_exponent(lo, hi));
    return table;
}

TEST(PolyEval, TheFunctionTablesGiveTheBitsOfTheStepwiseEvaluation) {
    using namespace function_constants;
    const Polynomial tables[] = {power_of_two, logarithm,         arctangent,         cosine,
                                 sine,         tangent_numerator, tangent_denominator};
    RandomReals random(0x40E);
    for (const Polynomial& table : tables) {
        for (int i = 0; i < 200000; ++i) expect_stepwise_result(table, argument(random, i));
    }
}

TEST(PolyEval, RandomTablesGiveTheBitsOfTheStepwiseEvaluation) {
    // Mixed signs and close exponents make cancellations, exact zeros and
    // carries; wide exponents make overflows and underflows on the way.
    RandomReals random(0x40F);
    for (int i = 0; i < 300000; ++i) {
        const int degree = random.between(1, 8);
        const int spread = i % 3 == 0 ? 1 : (i % 3 == 1 ? 60 : 1000);
        std::vector<Real> table = random_table(random, degree + 1, -spread, spread);
        if (i % 50 == 0) table[std::size_t(random.between(0, degree))] = real_constants::zero;
        const Real z = i % 2 == 0 ? random.with_exponent(-spread, spread) : argument(random, i);
        expect_stepwise_result(table, z);
    }
}

TEST(PolyEval, PositiveTablesAtTheEdgesOfTheRangeGiveTheBitsOfTheStepwiseEvaluation) {
    // Positive tables and arguments below 2 take steps that are not checked
    // for leaving the range; the tables here lie right at the limits of that
    // (largest coefficients that may still grow to the top, smallest ones
    // whose products may just underflow), and beyond them.
    RandomReals random(0x410);
    for (int i = 0; i < 200000; ++i) {
        const int count = random.between(2, 16);
        const bool near_top = i % 2 == 0;
        std::vector<Real> table = near_top ? random_table(random, count, 1023 - count - 6, 1023 - count + 2)
                                           : random_table(random, count, -1022, -1015);
        for (Real& c : table) c = real_abs(c);
        const Real z = near_top ? real_abs(random.with_exponent(-2, 0)) : real_abs(random.with_exponent(-12, 0));
        expect_stepwise_result(table, z);
        if (HasFatalFailure()) return;
    }
}

TEST(PolyEval, ExactCancellationsTakeTheStepwiseZero) {
    // 1 * z - 1 at z = 1 is an exact zero, as the result and as the start of
    // a further step whose coefficient is far smaller than 1.
    const Real minus_one = real_neg(real_constants::one);
    const Real tiny = real_from_fields(false, 1023 - 100, 0x1234'5678'9ABC);
    const Real ending_in_zero[] = {real_constants::one, minus_one};
    const Real continuing_from_zero[] = {real_constants::one, minus_one, tiny};
    EXPECT_EQ(poly_eval(ending_in_zero, real_constants::one), (RealResult{real_constants::zero, Status::normal}));
    EXPECT_EQ(poly_eval(continuing_from_zero, real_constants::one), (RealResult{tiny, Status::normal}));
}

}  // namespace

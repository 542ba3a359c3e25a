// Every kind of bit pattern on every operation: zeros of both signs,
// subnormal patterns (which count as zero), both infinities, NaNs whose
// payload the arithmetic sees and NaNs it does not.  The tables give the
// specified results; the sweeps check that no pattern gives a result that
// contradicts its status (and, under the sanitizers, that none misbehaves).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "random_reals.hpp"
#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_convert.hpp"
#include "runtime/numbers/real_functions.hpp"

namespace {

using namespace runtime::numbers;

constexpr Real plus_zero{0x0000'0000'0000'0000};
constexpr Real minus_zero{0x8000'0000'0000'0000};
// The largest subnormal: exponent field 0 with every fraction bit set, so a test for zero that
// looked at the fraction would miss it.
constexpr Real plus_subnormal{0x000F'FFFF'FFFF'FFFF};
// The smallest nonzero fraction with the sign set. It counts as zero, yet LOG and SQR still reject
// it for its sign.
constexpr Real minus_subnormal{0x8000'0000'0000'0001};
constexpr Real plus_inf{0x7FF0'0000'0000'0000};
constexpr Real minus_inf{0xFFF0'0000'0000'0000};
constexpr Real quiet_nan{0x7FF8'0000'0000'0000};
// The one NaN that the operations hand out themselves: whatever NaN comes in, an invalid step is
// expected to return this pattern.
constexpr Real package_nan{0xFFFF'FFFF'FFFF'FFFF};
// Bit 48 is the lowest bit of the topmost 16-bit word, and so the lowest payload bit the
// arithmetic still recognises as a NaN.
constexpr Real nan_bit48{0x7FF1'0000'0000'0000};
// exponent 7FFh with payload below bit 48: the arithmetic sees an infinity
constexpr Real low_nan{0x7FF0'0000'0000'0001};
// All 32 low bits are set but none from bit 48 up, so the arithmetic takes this for -infinity
// while the comparison calls it unordered.
constexpr Real minus_low_nan{0xFFF0'0000'FFFF'FFFF};
constexpr Real one{0x3FF0'0000'0000'0000};
constexpr Real two{0x4000'0000'0000'0000};
constexpr Real half{0x3FE0'0000'0000'0000};
constexpr Real minus_two{0xC000'0000'0000'0000};
constexpr Real five{0x4014'0000'0000'0000};
constexpr Real largest{0x7FEF'FFFF'FFFF'FFFF};
constexpr Real smallest_normal{0x0010'0000'0000'0000};

// Patterns that random bits would hardly produce: only 2 of the 2048 exponent fields are 0 or
// 7FFh. The unnamed ones are the negatives of the largest and the smallest normal real, then
// 65535, 65536 and -1023, values at the edges of the 16-bit range and of the exponent range.
const std::vector<Real> special_patterns{
    plus_zero, minus_zero, plus_subnormal, minus_subnormal, plus_inf,  minus_inf, quiet_nan,
    package_nan, nan_bit48, low_nan,       minus_low_nan,   one,       minus_two, half,
    largest,   Real{0xFFEF'FFFF'FFFF'FFFF}, smallest_normal, Real{0x8010'0000'0000'0000},
    Real{0x40EF'FFE0'0000'0000}, Real{0x40F0'0000'0000'0000}, Real{0xC08F'F800'0000'0000},
};

// Sixteen digits and the terminator need 17 of the 20 bytes. The cast matches the ll in the format
// on platforms where the 64-bit type is unsigned long.
std::string hex(Real r) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(r.bits));
    return text;
}

// The operands stand in the order of the call, which for division is divisor first: the row "5 /
// inf" has x = inf and y = 5.
struct BinaryRow {
    const char* name;
    std::function<RealResult(Real, Real)> operation;
    Real x, y;
    RealResult expected;
};

// NaN operands win over everything else, so NaN / 0 is invalid, and a zero divisor wins over an
// infinite dividend, so -inf / 0 is a division by zero. An infinite operand that leads to an
// infinite result reports overflow. Zero results of multiplication and division are +0 whatever
// the operand signs, while addition keeps -0 + -0 as -0 and can pass a subnormal operand through.
TEST(SpecialOperands, ArithmeticGivesTheSpecifiedResults) {
    const auto add = real_add;
    const auto mul = real_mul;
    const auto div = real_div;  // y / x
    const std::vector<BinaryRow> rows{
        {"NaN + 1", add, quiet_nan, one, {package_nan, Status::invalid}},
        {"inf + NaN", add, plus_inf, nan_bit48, {package_nan, Status::invalid}},
        {"1 + NaN", add, one, package_nan, {package_nan, Status::invalid}},
        {"inf + -inf", add, plus_inf, minus_inf, {package_nan, Status::invalid}},
        {"inf + inf", add, plus_inf, plus_inf, {plus_inf, Status::overflow}},
        {"-inf + 5", add, minus_inf, five, {minus_inf, Status::overflow}},
        {"1 + -inf", add, one, minus_inf, {minus_inf, Status::overflow}},
        {"low-payload NaN + 1 is an infinity", add, low_nan, one, {plus_inf, Status::overflow}},
        {"0 + subnormal passes it unchanged", add, plus_zero, plus_subnormal, {plus_subnormal, Status::normal}},
        {"subnormal + 5", add, minus_subnormal, five, {five, Status::normal}},
        {"5 + subnormal", add, five, plus_subnormal, {five, Status::normal}},
        {"-0 + -0", add, minus_zero, minus_zero, {minus_zero, Status::normal}},
        {"largest + largest", add, largest, largest, {plus_inf, Status::overflow}},
        {"inf * 0", mul, plus_inf, plus_zero, {package_nan, Status::invalid}},
        {"inf * subnormal", mul, plus_inf, plus_subnormal, {package_nan, Status::invalid}},
        {"0 * inf", mul, minus_zero, minus_inf, {package_nan, Status::invalid}},
        {"inf * -2", mul, plus_inf, minus_two, {minus_inf, Status::overflow}},
        {"-inf * -inf", mul, minus_inf, minus_inf, {plus_inf, Status::overflow}},
        {"2 * -inf", mul, two, minus_inf, {minus_inf, Status::overflow}},
        {"NaN * 0", mul, quiet_nan, plus_zero, {package_nan, Status::invalid}},
        {"subnormal * 5", mul, minus_subnormal, five, {plus_zero, Status::normal}},
        {"-0 * -2", mul, minus_zero, minus_two, {plus_zero, Status::normal}},
        {"largest * 2", mul, largest, two, {plus_inf, Status::overflow}},
        {"-largest * 2", mul, real_neg(largest), two, {minus_inf, Status::overflow}},
        {"smallest normal * 0.5", mul, smallest_normal, half, {plus_zero, Status::underflow}},
        {"inf / inf", div, plus_inf, minus_inf, {package_nan, Status::invalid}},
        {"NaN divisor", div, quiet_nan, one, {package_nan, Status::invalid}},
        {"0 / inf", div, plus_inf, minus_zero, {plus_zero, Status::normal}},
        {"5 / inf", div, plus_inf, five, {plus_zero, Status::underflow}},
        {"-5 / -inf", div, minus_inf, real_neg(five), {plus_zero, Status::underflow}},
        {"NaN / 0", div, plus_zero, quiet_nan, {package_nan, Status::invalid}},
        {"-inf / 0", div, plus_zero, minus_inf, {minus_inf, Status::division_by_zero}},
        {"1 / -0", div, minus_zero, one, {minus_inf, Status::division_by_zero}},
        {"1 / subnormal", div, plus_subnormal, one, {plus_inf, Status::division_by_zero}},
        {"inf / -2", div, minus_two, plus_inf, {minus_inf, Status::overflow}},
        {"NaN / 2", div, two, nan_bit48, {package_nan, Status::invalid}},
        {"subnormal / 5", div, five, minus_subnormal, {plus_zero, Status::normal}},
        {"largest / 0.5", div, half, largest, {plus_inf, Status::overflow}},
        {"smallest normal / 2", div, two, smallest_normal, {plus_zero, Status::underflow}},
    };
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
    for (const auto& row : rows) {
        EXPECT_EQ(row.operation(row.x, row.y), row.expected) << row.name;
    }
}

// Unlike the arithmetic, the comparison looks at the whole fraction: low_nan is unordered even
// against itself, although adding 1 to it gives an infinity. Subnormals still compare as zeros,
// whatever their sign.
TEST(SpecialOperands, ComparisonTreatsZerosAsEqualAndEveryNaNAsUnordered) {
    struct Row {
        const char* name;
        Real x, y;
        CompareFlags expected;
    };
    // The first flag stands for equal and the second for x below y; unordered sets both, as the
    // comparison service does with zero and carry.
    const CompareFlags equal{true, false}, less{false, true}, greater{false, false}, unordered{true, true};
    const Row rows[] = {
        {"subnormal = -0", plus_subnormal, minus_zero, equal},
        {"-subnormal = +0", minus_subnormal, plus_zero, equal},
        {"-0 > -smallest normal", minus_zero, Real{0x8010'0000'0000'0000}, greater},
        {"low-payload NaN", low_nan, low_nan, unordered},
        {"1 vs -low-payload NaN", one, minus_low_nan, unordered},
        {"inf = inf", plus_inf, plus_inf, equal},
        {"-inf < inf", minus_inf, plus_inf, less},
        {"inf > largest", plus_inf, largest, greater},
        {"-0 < 1", minus_zero, one, less},
        {"-2 < -0", minus_two, minus_zero, less},
    };
    for (const auto& row : rows) EXPECT_EQ(real_compare(row.x, row.y), row.expected) << row.name;
}

struct UnaryRow {
    const char* name;
    RealResult (*function)(Real);
    Real x;
    RealResult expected;
};

// The sign of a zero operand is treated differently from function to function: SIN and ATN keep
// it, TAN drops it, and LOG and SQR call a negative subnormal invalid although it counts as zero.
// The row "EXP(-1023)" calls real_exp2, so it asks for 2^-1023, one step below the smallest normal
// 2^-1022, and must underflow to +0.
TEST(SpecialOperands, FunctionsGiveTheSpecifiedResults) {
    const Real half_pi{0x3FF9'21FB'5444'2D18};
    const UnaryRow rows[] = {
        {"SIN(65536)", real_sin, Real{0x40F0'0000'0000'0000}, {package_nan, Status::invalid}},
        {"COS(-inf)", real_cos, minus_inf, {package_nan, Status::invalid}},
        {"TAN(low-payload NaN)", real_tan, low_nan, {package_nan, Status::invalid}},
        {"SIN(subnormal)", real_sin, plus_subnormal, {plus_zero, Status::normal}},
        {"SIN(-subnormal)", real_sin, minus_subnormal, {minus_zero, Status::normal}},
        {"COS(subnormal)", real_cos, minus_subnormal, {one, Status::normal}},
        {"TAN(-0)", real_tan, minus_zero, {plus_zero, Status::normal}},
        {"ATN(NaN)", real_atn, package_nan, {package_nan, Status::invalid}},
        {"ATN(low-payload NaN) is ATN(inf)", real_atn, low_nan, {half_pi, Status::normal}},
        {"ATN(-subnormal)", real_atn, minus_subnormal, {minus_zero, Status::normal}},
        {"EXP(NaN)", real_exp, nan_bit48, {package_nan, Status::invalid}},
        {"EXP(low-payload NaN) is EXP(inf)", real_exp, low_nan, {plus_inf, Status::overflow}},
        {"EXP(subnormal)", real_exp, minus_subnormal, {one, Status::normal}},
        {"EXP(-1023) underflows", real_exp2, Real{0xC08F'F800'0000'0000}, {plus_zero, Status::underflow}},
        {"EXP(largest)", real_exp, largest, {plus_inf, Status::overflow}},
        {"LOG(+NaN)", real_log, quiet_nan, {package_nan, Status::invalid}},
        {"LOG(-NaN)", real_log, package_nan, {package_nan, Status::invalid}},
        {"LOG(inf)", real_log, plus_inf, {plus_inf, Status::overflow}},
        {"LOG(-inf)", real_log, minus_inf, {package_nan, Status::invalid}},
        {"LOG(subnormal)", real_log, plus_subnormal, {minus_inf, Status::overflow}},
        {"LOG(-subnormal)", real_log, minus_subnormal, {package_nan, Status::invalid}},
        {"SQR(inf)", real_sqr, plus_inf, {plus_inf, Status::overflow}},
        {"SQR(+NaN) goes the infinity's way", real_sqr, quiet_nan, {plus_inf, Status::overflow}},
        {"SQR(-inf)", real_sqr, minus_inf, {package_nan, Status::invalid}},
        {"SQR(subnormal)", real_sqr, plus_subnormal, {plus_zero, Status::normal}},
        {"SQR(-subnormal)", real_sqr, minus_subnormal, {package_nan, Status::invalid}},
        // the exact root lies just below 2^512; the last Newton step rounds up to it
        {"SQR(largest)", real_sqr, largest, {Real{0x5FF0'0000'0000'0000}, Status::normal}},
        {"SQR(smallest normal)", real_sqr, smallest_normal, {Real{0x2000'0000'0000'0000}, Status::normal}},
    };
    for (const auto& row : rows) EXPECT_EQ(row.function(row.x), row.expected) << row.name;
}

// With a base of +0 the sign bit of the exponent decides: -1 and even -0 give +infinity, and a
// positive NaN gives +0. A base of -0 takes other results: 0.5 is invalid, and -1 is a division by
// zero. The last rows probe the exponent's range: 40000 does not fit in 16 bits, -32768 just does,
// and 2 ^ -1022 is the smallest power of two that does not underflow.
TEST(SpecialOperands, PowerGivesTheSpecifiedResults) {
    struct Row {
        const char* name;
        Real base, exponent;
        RealResult expected;
    };
    const Row rows[] = {
        {"+subnormal ^ -1", plus_subnormal, Real{0xBFF0'0000'0000'0000}, {plus_inf, Status::overflow}},
        {"0 ^ -0", plus_zero, minus_zero, {plus_inf, Status::overflow}},
        {"0 ^ NaN", plus_zero, quiet_nan, {plus_zero, Status::normal}},
        {"-0 ^ 0.5", minus_zero, half, {package_nan, Status::invalid}},
        {"-0 ^ 2", minus_zero, two, {plus_zero, Status::normal}},
        {"-0 ^ -1", minus_zero, Real{0xBFF0'0000'0000'0000}, {minus_inf, Status::division_by_zero}},
        {"NaN ^ 2", quiet_nan, two, {package_nan, Status::invalid}},
        {"inf ^ 0", plus_inf, plus_zero, {package_nan, Status::invalid}},
        {"-inf ^ 3", minus_inf, Real{0x4008'0000'0000'0000}, {minus_inf, Status::overflow}},
        {"-inf ^ 2", minus_inf, two, {plus_inf, Status::overflow}},
        {"inf ^ -2", plus_inf, minus_two, {plus_zero, Status::underflow}},
        {"2 ^ NaN", two, quiet_nan, {package_nan, Status::invalid}},
        {"2 ^ inf", two, plus_inf, {package_nan, Status::invalid}},
        {"2 ^ -inf", two, minus_inf, {plus_zero, Status::underflow}},
        {"1 ^ inf", one, plus_inf, {package_nan, Status::invalid}},
        {"inf ^ 0.5", plus_inf, half, {package_nan, Status::invalid}},
        {"0.5 ^ 40000 leaves the integer range", half, Real{0x40E3'8800'0000'0000}, {plus_zero, Status::underflow}},
        {"5 ^ 1 has no internal step", five, one, {five, Status::normal}},
        {"5 ^ subnormal is 5 ^ 0", five, minus_subnormal, {one, Status::normal}},
        {"2 ^ -32768", two, Real{0xC0E0'0000'0000'0000}, {plus_zero, Status::underflow}},
        {"2 ^ -1022", two, Real{0xC08F'F000'0000'0000}, {smallest_normal, Status::normal}},
    };
    for (const auto& row : rows) EXPECT_EQ(real_power(row.base, row.exponent), row.expected) << row.name;
}

// The conversions to integers report range errors through a flag, while real_floor_long has no
// flag and clamps instead. Conversions between the two real formats move fraction bits and leave
// subnormals and NaNs without any overflow.
TEST(SpecialOperands, ConversionsOfSpecialPatterns) {
    EXPECT_EQ(real_to_int(minus_zero), (IntConversion{0, false}));
    EXPECT_EQ(real_to_int(minus_subnormal), (IntConversion{0, false}));
    EXPECT_TRUE(real_to_int(quiet_nan).overflow);
    EXPECT_TRUE(real_to_long(minus_inf).overflow);
    // 65535.5 rounds to 65536: out of range, not a wrapped 0
    EXPECT_TRUE(real_to_int(Real{0x40EF'FFF0'0000'0000}).overflow);
    // This is 2^32 - 0.5, the 32-bit counterpart of the case above: it rounds to 2^32, whose low
    // 32 bits are 0, so a range check made after cutting the result down would miss it.
    EXPECT_TRUE(real_to_long(Real{0x41EF'FFFF'FFF0'0000}).overflow);

    // A NaN is narrowed by keeping its sign and the top 23 fraction bits, so bit 51 becomes bit 22
    // of the single.
    EXPECT_EQ(real_to_single(quiet_nan), (SingleConversion{Single{0x7FC0'0000}, false}));
    EXPECT_EQ(real_to_single(package_nan), (SingleConversion{Single{0xFFFF'FFFF}, false}));
    // The only payload bit is bit 0, which falls off, so this NaN turns into the infinity
    // 7F800000h.
    EXPECT_EQ(real_to_single(low_nan), (SingleConversion{Single{0x7F80'0000}, false}));
    // The fraction is cut and not rounded here; rounding up would carry into the exponent and give
    // 00800000h, a normal single.
    EXPECT_EQ(real_to_single(plus_subnormal), (SingleConversion{Single{0x007F'FFFF}, false}));
    // Widening a subnormal single only shifts its fraction left by 29 bits, 1 becoming 20000000h,
    // and keeps exponent field 0. The result is again a pattern that counts as zero.
    EXPECT_EQ(single_to_real(Single{0x0000'0001}), Real{0x0000'0000'2000'0000});
    EXPECT_EQ(single_to_real(Single{0xFF80'0000}), minus_inf);
    EXPECT_TRUE(single_to_real(Single{0x7F80'0001}).is_inf_or_nan());

    // Rounding is downwards, so -0.5 gives -1, but -0 and the negative subnormal count as zero and
    // give 0. Values beyond the range stop at its nearer end: -2^31 - 0.5 would be -2^31 - 1 and
    // stays at -2^31. A NaN goes to the end its sign points to.
    struct Row {
        const char* name;
        Real x;
        std::int32_t floor;
    };
    const Row rows[] = {
        {"+NaN", quiet_nan, 0x7FFF'FFFF},
        {"-NaN", package_nan, std::int32_t(0x8000'0000)},
        {"-0", minus_zero, 0},
        {"-subnormal", minus_subnormal, 0},
        {"-0.5", Real{0xBFE0'0000'0000'0000}, -1},
        {"-2", minus_two, -2},
        {"2^31 - 0.5", Real{0x41DF'FFFF'FFE0'0000}, 0x7FFF'FFFF},
        {"-2^31", Real{0xC1E0'0000'0000'0000}, std::int32_t(0x8000'0000)},
        {"-2^31 - 0.5", Real{0xC1E0'0000'0010'0000}, std::int32_t(0x8000'0000)},
        {"2^31", Real{0x41E0'0000'0000'0000}, 0x7FFF'FFFF},
    };
    for (const auto& row : rows) EXPECT_EQ(real_floor_long(row.x), row.floor) << row.name;
}

// A result must agree with its status: an invalid step leaves the package
// NaN, an overflow or division by zero an infinity, an underflow +0.
::testing::AssertionResult consistent(const RealResult& r) {
    const Real v = r.value;
    bool ok = true;
    switch (r.status) {
        case Status::invalid: ok = v == package_nan; break;
        case Status::overflow:
        case Status::division_by_zero: ok = v == plus_inf || v == minus_inf; break;
        case Status::underflow: ok = v == plus_zero; break;
        // A normal status rules out only a NaN; signed zeros and subnormals passed through are
        // accepted.
        case Status::normal: ok = !v.is_nan(); break;
    }
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << hex(v) << " with status " << int(r.status);
}

// The 21 special patterns come first, followed by 300 random ones. The seed is fixed, so a failure
// comes back with the same operands on the next run.
std::vector<Real> sweep_patterns() {
    std::vector<Real> patterns = special_patterns;
    numbers_test::RandomReals random(0xBAD);
    for (int i = 0; i < 300; ++i) patterns.push_back(Real{random.bits()});
    return patterns;
}

// With 321 patterns and seven operations this makes about 720,000 calls. ASSERT ends the test at
// the first contradiction, and the message carries both operands in hex so that the case can be
// repeated alone.
TEST(SpecialOperands, EveryPairOfPatternsGivesAResultThatMatchesItsStatus) {
    const auto patterns = sweep_patterns();
    // Plain function pointers are enough, as every operation here takes two reals and returns a
    // value with its status. The reversed and swapped forms are swept as operations of their own.
    const std::pair<const char*, RealResult (*)(Real, Real)> operations[] = {
        {"add", real_add}, {"sub", real_sub},  {"sub_reversed", real_sub_reversed},
        {"mul", real_mul}, {"div", real_div},  {"div_swapped", real_div_swapped},
        {"power", real_power},
    };
    for (const Real x : patterns) {
        for (const Real y : patterns) {
            for (const auto& [name, operation] : operations) {
                const RealResult r = operation(x, y);
                ASSERT_TRUE(consistent(r)) << name << "(" << hex(x) << ", " << hex(y) << ")";
                // a subnormal pattern only ever comes out as an operand passed through
                if (r.value.is_zero() && r.value.fraction() != 0) {
                    // The negated operands are allowed because a subtraction may pass an operand
                    // on with its sign flipped.
                    ASSERT_TRUE(r.value == x || r.value == y || r.value == real_neg(x) || r.value == real_neg(y))
                        << name << "(" << hex(x) << ", " << hex(y) << ")";
                }
            }
            const CompareFlags flags = real_compare(x, y);
            // This has to hold in both directions: a NaN with any payload makes the pair
            // unordered, and nothing else does.
            ASSERT_EQ(flags.unordered(), x.is_nan_any_fraction() || y.is_nan_any_fraction());
            // Exchanging the operands must mirror the answer: 3 against 2 is greater, so 2 against
            // 3 has to be less.
            ASSERT_EQ(real_compare(y, x).less(), flags.greater()) << hex(x) << " vs " << hex(y);
        }
    }
}

// Only the agreement of value and status is checked, not the accuracy of the value, so random
// operands need no reference results.
TEST(SpecialOperands, EveryPatternGivesEachFunctionAResultThatMatchesItsStatus) {
    const std::pair<const char*, RealResult (*)(Real)> functions[] = {
        {"sin", real_sin}, {"cos", real_cos}, {"tan", real_tan}, {"atn", real_atn},  {"exp", real_exp},
        {"exp2", real_exp2}, {"log", real_log}, {"log2", real_log2}, {"sqr", real_sqr},
    };
    for (const Real x : sweep_patterns()) {
        for (const auto& [name, function] : functions) {
            ASSERT_TRUE(consistent(function(x))) << name << "(" << hex(x) << ")";
        }
        // The list covers both ends of the 16-bit range, small odd and even exponents, and 0. The
        // lowest, -32768, has no positive counterpart in 16 bits, which matters to any code that
        // negates the exponent first.
        for (const std::int16_t n : {-32768, -3, -1, 0, 1, 2, 7, 32767}) {
            ASSERT_TRUE(consistent(real_int_power(x, n))) << hex(x) << " ^ " << n;
        }
        (void)real_to_int(x);
        (void)real_to_long(x);
        (void)real_floor_long(x);
        // The conversions here are run without checking their results, so that a sanitizer can
        // object to any pattern. The narrowed value is widened again only when the narrowing did
        // not overflow.
        const SingleConversion narrowed = real_to_single(x);
        if (!narrowed.overflow) (void)single_to_real(narrowed.value);
    }
}

}  // namespace

// The conversions against native references over many values: integers and
// longs widen exactly, narrowing to an integer rounds ties to even, narrowing
// to a single rounds half away from zero and has no subnormals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "random_reals.hpp"
#include "runtime/numbers/real_convert.hpp"

namespace {

using namespace runtime::numbers;
using numbers_test::from_double;
using numbers_test::RandomReals;
using numbers_test::to_double;

TEST(Conversions, EveryIntegerWidensExactlyAndRoundsBack) {
    // The counter is an int because a 16-bit one would wrap to 0 and never end the loop. Patterns
    // from 8000h up become the negative integers, so the whole range is covered.
    for (int ax = 0; ax <= 0xFFFF; ++ax) {
        const std::int16_t n = std::int16_t(ax);
        const Real real = int_to_real(n);
        ASSERT_EQ(real, from_double(double(n))) << n;
        ASSERT_EQ(real_to_int(real), (IntConversion{n, false})) << n;
        ASSERT_EQ(real_to_long(real), (LongConversion{n, false})) << n;
    }
}

TEST(Conversions, LongsWidenExactly) {
    RandomReals random(0x10);
    for (const std::int32_t n : {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                                 0, -1, 1}) {
        EXPECT_EQ(long_to_real(n), from_double(double(n))) << n;
    }
    for (int i = 0; i < 100000; ++i) {
        // The shift spreads the values over all magnitudes, where plain random bits would nearly
        // all be large. Only a shift of 0 can leave the top bit set and so give a negative number.
        const std::int32_t n = std::int32_t(std::uint32_t(random.bits()) >> random.between(0, 31));
        ASSERT_EQ(long_to_real(n), from_double(double(n))) << n;
        ASSERT_EQ(real_to_long(long_to_real(n)), (LongConversion{n, false})) << n;
    }
}

TEST(Conversions, RoundingToIntegersGoesToTheNearestAndTiesToEven) {
    RandomReals random(0x1e);
    for (int i = 0; i < 200000; ++i) {
        // integers, halves and arbitrary fractions around both ranges' limits
        const int bits = random.between(0, 33);
        // Dropping 11 of 64 bits leaves 53, which a double holds exactly; scaling then puts the
        // value in [0, 2^bits). With up to 33 bits it passes the limits of both integer types.
        double a = std::ldexp(double(random.bits() >> 11), bits - 53);
        if (i % 3 == 0) a = std::floor(a) + 0.5;
        if (random.bits() & 1) a = -a;
        const double rounded = std::nearbyint(a);  // ties to even in the default mode
        // The limits apply to the rounded value: 32767.5 ties to 32768 and overflows, while
        // -32768.5 ties to -32768 and fits.
        const bool int_fits = rounded >= -32768 && rounded <= 32767;
        const bool long_fits = rounded >= -2147483648.0 && rounded <= 2147483647.0;
        const IntConversion n = real_to_int(from_double(a));
        ASSERT_EQ(n.overflow, !int_fits) << a;
        // On overflow only the flag is checked, as the reference has no value to compare with.
        if (int_fits) {
            ASSERT_EQ(n.value, rounded) << a;
        }
        const LongConversion l = real_to_long(from_double(a));
        ASSERT_EQ(l.overflow, !long_fits) << a;
        if (long_fits) {
            ASSERT_EQ(l.value, rounded) << a;
        }
    }
}

TEST(Conversions, FloorToLongFollowsTheFloor) {
    RandomReals random(0xf1);
    for (int i = 0; i < 200000; ++i) {
        const Real x = random.with_exponent(-3, 33);
        const double floor = std::floor(to_double(x));
        // Values beyond a long are expected to clamp to its ends. The bounds are tested before the
        // cast, because converting an out-of-range double to an integer is undefined. Negative
        // fractions show the floor: -0.125 gives -1, where truncation would give 0.
        const std::int32_t expected = floor >= 2147483647.0    ? std::numeric_limits<std::int32_t>::max()
                                      : floor <= -2147483648.0 ? std::numeric_limits<std::int32_t>::min()
                                                               : std::int32_t(floor);
        ASSERT_EQ(real_floor_long(x), expected) << to_double(x);
    }
}

// Round half away from zero on 24 significant bits, by native operations.
SingleConversion reference_single(double a) {
    int exponent = 0;
    std::frexp(a, &exponent);  // |a| in [2^(exponent-1), 2^exponent)
    // Scales the value so that its 24 significant bits become the integer part, then lets
    // std::round settle the rest, halves going away from zero. For 5.0 the exponent is 3, so the
    // scaled value is 5 * 2^21.
    const double scaled = std::round(std::ldexp(std::fabs(a), 24 - exponent));
    const double magnitude = std::ldexp(scaled, exponent - 24);
    // Both limits are tested after rounding: a value just under 2^128 can round up into overflow,
    // and one just under 2^-126 can round up to the smallest normal single. What stays below
    // becomes a zero that keeps its sign.
    if (magnitude >= 0x1p128) return {Single{}, true};
    if (magnitude < 0x1p-126) return {Single{std::signbit(a) ? 0x8000'0000u : 0u}, false};
    // The cast to float is exact, as the magnitude already has at most 24 significant bits and
    // lies in the normal range.
    return {Single{std::bit_cast<std::uint32_t>(float(std::copysign(magnitude, a)))}, false};
}

TEST(Conversions, NarrowingToASingleRoundsHalfAwayFromZero) {
    RandomReals random(0x51);
    for (int i = 0; i < 200000; ++i) {
        // Singles have normal exponents from -126 to 127, so this range reaches past both ends and
        // exercises overflow and the flush to zero.
        Real x = random.with_exponent(-130, 130);
        if (i % 2 == 0) x.bits = (x.bits & ~std::uint64_t{0x0FFF'FFFF}) | 0x0800'0000;  // an exact half
        ASSERT_EQ(real_to_single(x), reference_single(to_double(x))) << to_double(x);
    }
}

TEST(Conversions, SinglesWidenExactlyAndNarrowBackUnchanged) {
    RandomReals random(0x52);
    for (int i = 0; i < 200000; ++i) {
        const Single s{std::uint32_t(random.bits())};
        const unsigned exponent = (s.bits >> 23) & 0xFF;
        // Exponent field 0 means zero or a subnormal, which narrowing would not give back
        // unchanged in the subnormal case; FFh means infinity or NaN, and a NaN never compares
        // equal to itself.
        if (exponent == 0 || exponent == 0xFF) continue;
        const Real widened = single_to_real(s);
        ASSERT_EQ(to_double(widened), double(std::bit_cast<float>(s.bits))) << std::hex << s.bits;
        ASSERT_EQ(real_to_single(widened), (SingleConversion{s, false})) << std::hex << s.bits;
    }
}

}  // namespace

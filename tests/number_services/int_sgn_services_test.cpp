// INT (66h) in place on FAC and SGN (72h) into AX with a pop; neither
// touches fp_status.
#include <gtest/gtest.h>

#include "number_program.hpp"

namespace {

using namespace number_services_test;

// The pattern of 2.0. It is pushed ahead of the operand, so a service that pops one value too many
// or too few shows up in where it ends.
constexpr std::uint64_t marker = 0x4000'0000'0000'0000;
constexpr std::uint8_t some_status = 3;  // left by an earlier step; INT and SGN keep it

TEST(IntSgnServices, IntReplacesFacWithoutAPopOrAStatus) {
    struct Case {
        std::uint64_t x, result;
        std::uint16_t error;
    };
    // INT goes down, not towards zero: -2.7 becomes -3. The limit is on the argument's size: 2^52
    // itself raises error 6, yet -(2^52 - 0.5) is accepted and may give -2^52. Infinity and NaN
    // patterns raise error 6 too and keep their bits.
    const Case cases[] = {
        {bits(2.7), bits(2.0), 0},
        {bits(-2.7), bits(-3.0), 0},
        {bits(-0.5), bits(-1.0), 0},
        {0x8000'0000'0000'0000, 0, 0},                        // INT(-0) is +0
        {0x800F'FFFF'FFFF'FFFF, 0, 0},                        // a subnormal pattern counts as zero
        {bits(4503599627370495.5), bits(4503599627370495.0), 0},
        {bits(-4503599627370495.5), bits(-4503599627370496.0), 0},
        {bits(4503599627370496.0), bits(4503599627370496.0), 6},  // 2^52: the argument stays
        {0xFFF0'0000'0000'0000, 0xFFF0'0000'0000'0000, 6},
        {0x7FF8'0000'0000'0001, 0x7FF8'0000'0000'0001, 6},
    };
    for (const Case& c : cases) {
        NumberProgram p;
        std::uint64_t top = 0, below = 0;
        std::uint8_t status = 0;
        const auto error = p.run(
            [&](basic::Basic& b) {
                p.value(marker).push(b);
                // Set after the marker's push, so only the operand's push and INT come between
                // this and the reading.
                b.set_byte(wa::fp_status, some_status);
                basic::int_part(p.value(c.x)).push(b);
            },
            [&](basic::Basic& b) {
                // Read in the second callback because it also runs after a raised error, when the
                // first one was left early.
                top = fac(b);
                below = arg(b);
                status = b.byte(wa::fp_status);
            });
        // This prints the pattern as a decimal integer, not the real number it stands for.
        const std::string row = "INT of " + std::to_string(c.x);
        EXPECT_EQ(error, c.error) << row;
        EXPECT_EQ(top, c.result) << row;
        EXPECT_EQ(below, marker) << row << ": nothing popped";
        EXPECT_EQ(status, some_status) << row;
    }
}

// A set sign bit decides alone, so -0 and a negative NaN pattern give -1. Otherwise a zero
// exponent gives 0, which covers positive subnormal patterns, and the rest give 1, infinity
// included.
TEST(IntSgnServices, SgnTakesTheSignBitThenTheExponentAndPops) {
    struct Case {
        std::uint64_t x;
        std::int16_t sign;
    };
    const Case cases[] = {
        {0x8000'0000'0000'0000, -1}, {0, 0},  {bits(1E-300), 1},           {bits(-7.5), -1},
        {0x000F'FFFF'FFFF'FFFF, 0},  {0x7FF0'0000'0000'0000, 1},          {0xFFFF'FFFF'FFFF'FFFF, -1},
    };
    for (const Case& c : cases) {
        NumberProgram p;
        // 99 is no possible answer of SGN, so a result that was never stored fails the comparison.
        std::int16_t result = 99;
        std::uint64_t top = 0;
        std::uint8_t status = 0;
        ASSERT_EQ(p.run([&](basic::Basic& b) {
            p.value(marker).push(b);
            b.set_byte(wa::fp_status, some_status);
            result = basic::sign(b, p.value(c.x));
            // With the operand popped, the marker has moved up from ARG into FAC.
            top = fac(b);
            status = b.byte(wa::fp_status);
        }),
                  0);
        EXPECT_EQ(result, c.sign) << "SGN of " << std::hex << c.x;
        EXPECT_EQ(top, marker) << "SGN of " << std::hex << c.x << " pops";
        EXPECT_EQ(status, some_status);
    }
}

}  // namespace

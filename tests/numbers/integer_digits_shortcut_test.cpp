// The digits of a small integer are written without the scaling steps, and
// so is its number text; they must be the digits, position and sign, and the
// text, that the scaling gives, for every integer PRINT meets most (each one
// of magnitude below 2^20 at PRINT's 7 digits), at every digit count around
// the powers of ten and two where the estimate and the rounding change, and
// for random integers and near-integers of every size.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "random_reals.hpp"
#include "runtime/numbers/decimal.hpp"
#include "runtime/numbers/number_text.hpp"

namespace {

using namespace runtime::numbers;
using numbers_test::from_double;
using numbers_test::RandomReals;

// A mismatch as text, empty when both agree.
std::string mismatch(Real x, int d) {
    const std::optional<DigitString> fast = real_to_digits(x, d);
    const std::optional<DigitString> scaled = real_to_digits_scaled(x, d);
    const std::optional<NumberText> fast_text = format_real_text(x, d), scaled_text = format_real_text_scaled(x, d);
    if (fast_text.has_value() != scaled_text.has_value() ||
        (fast_text && fast_text->view() != scaled_text->view()))
        return "text " + std::string(fast_text ? fast_text->view() : "none") + ", scaling " +
               std::string(scaled_text ? scaled_text->view() : "none");
    if (!fast || !scaled) return fast || scaled ? "one of them gave no digits" : "";
    const std::string fast_digits(fast->digits.data(), std::size_t(fast->count));
    const std::string scaled_digits(scaled->digits.data(), std::size_t(scaled->count));
    if (fast_digits == scaled_digits && fast->position == scaled->position && fast->negative == scaled->negative &&
        fast->digits == scaled->digits)
        return "";
    return "shortcut " + fast_digits + " E" + std::to_string(fast->position) + (fast->negative ? " -" : " +") +
           ", scaling " + scaled_digits + " E" + std::to_string(scaled->position) + (scaled->negative ? " -" : " +");
}

void expect_same_digits(Real x, int d) {
    const std::string difference = mismatch(x, d);
    ASSERT_TRUE(difference.empty()) << std::hex << x.bits << std::dec << " with " << d << " digits: " << difference;
}

TEST(IntegerDigitsShortcut, EveryIntegerBelowTwoToTheTwentyAtSevenDigits) {
    for (std::int64_t n = 0; n < (std::int64_t{1} << 20); ++n) {
        expect_same_digits(from_double(double(n)), 7);
        expect_same_digits(from_double(-double(n)), 7);
    }
}

TEST(IntegerDigitsShortcut, PowersOfTenAndTwoAndTheirNeighboursAtEveryDigitCount) {
    std::vector<double> values;
    for (double power = 1; power < 1e17; power *= 10)
        for (const double delta : {-2.0, -1.0, 0.0, 1.0, 2.0}) values.push_back(power + delta);
    for (int k = 0; k <= 54; ++k)
        for (const double delta : {-1.0, 0.0, 1.0}) values.push_back(double(std::uint64_t{1} << k) + delta);
    for (const double v : values)
        for (int d = 1; d <= max_decimal_digits; ++d) {
            expect_same_digits(from_double(v), d);
            expect_same_digits(from_double(-v), d);
        }
}

TEST(IntegerDigitsShortcut, RandomIntegersAndNearIntegersOfEverySize) {
    RandomReals random(0x5EED'D161'7500);
    for (int i = 0; i < 200000; ++i) {
        const int e = random.between(0, 55);
        Real x = random.with_exponent(e, e);
        // Cleared below the units, then perhaps one bit set again there: an integer or just beside one.
        if (e < 52) x.bits &= ~((std::uint64_t{1} << (52 - e)) - 1);
        if (e < 52 && random.between(0, 3) == 0) x.bits |= std::uint64_t{1} << random.between(0, 51 - e);
        expect_same_digits(x, random.between(1, max_decimal_digits));
    }
}

TEST(IntegerDigitsShortcut, NumberTextOfIntegers) {
    const struct {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {0, 7, " 0 "},          {-0.0, 7, " 0 "},         {5, 7, " 5 "},       {-17, 7, "-17 "},
        {1000, 7, " 1000 "},    {9999999, 7, " 9999999 "}, {10000000, 7, " 1E+007 "}, {12345678, 7, " 1.234568E+007 "},
        {32767, 3, " 3.28E+004 "}, {100, 1, " 1E+002 "},       {123456789012345, 15, " 123456789012345 "},
    };
    for (const auto& c : cases) EXPECT_EQ(format_real(from_double(c.value), c.digits), c.text) << c.value;
}

}  // namespace

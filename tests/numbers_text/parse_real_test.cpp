// How far parse_real reads and when it finds no number; the values
// themselves are in the vectors file.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "runtime/numbers/number_text.hpp"

namespace {

using runtime::numbers::ParsedReal;
using runtime::numbers::Status;

std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct ParseCase {
    std::string text;
    std::size_t consumed;
    bool no_number;
    std::uint64_t bits;
};

TEST(ParseReal, ReadsUpToTheFirstCharacterThatContinuesNoNumber) {
    const ParseCase cases[] = {
        {"123", 3, false, 0x405EC00000000000},
        {"-12.5", 5, false, 0xC029000000000000},
        {"1.5e-3", 6, false, 0x3F589374BC6A7EFA},
        {"2D2", 3, false, 0x4069000000000000},
        {".5", 2, false, 0x3FE0000000000000},
        {"5.", 2, false, 0x4014000000000000},
        {"1E", 2, true, 0},
        {"1E+", 3, true, 0},
        {"1Ex", 2, true, 0},
        {"12E1234", 6, false, 0x59B2271C3C7A5636},
        {"1..2", 2, false, 0x3FF0000000000000},
        {"1,5", 1, false, 0x3FF0000000000000},
        {"abc", 0, true, 0},
        {"", 0, true, 0},
        {"+", 1, true, 0},
        {"-", 1, true, 0},
        {".", 1, true, 0},
        {"-0", 2, false, 0x8000000000000000},
        {"7 8", 1, false, 0x401C000000000000},
        {"1e-0005", 6, false, 0x3FF0000000000000},  // the fourth exponent digit stays unread
    };
    for (const ParseCase& c : cases) {
        const ParsedReal parsed = runtime::numbers::parse_real(bytes_of(c.text));
        EXPECT_EQ(parsed.consumed, c.consumed) << "'" << c.text << "'";
        EXPECT_EQ(parsed.no_number, c.no_number) << "'" << c.text << "'";
        EXPECT_EQ(parsed.value.bits, c.bits) << "'" << c.text << "'";
    }
}

TEST(ParseReal, LeavesTheStatusOfItsLastStep) {
    EXPECT_EQ(runtime::numbers::parse_real(bytes_of("1E309")).status, Status::overflow);
    EXPECT_EQ(runtime::numbers::parse_real(bytes_of("1E-308")).status, Status::underflow);
    EXPECT_EQ(runtime::numbers::parse_real(bytes_of("1E-320")).status, Status::underflow);
    EXPECT_EQ(runtime::numbers::parse_real(bytes_of("1E308")).status, Status::normal);
    // no arithmetic step at all: fp_status keeps what it held
    EXPECT_EQ(runtime::numbers::parse_real(bytes_of("x")).status, std::nullopt);
    // a long mantissa overflows on its own and the scaling keeps the infinity
    const ParsedReal huge = runtime::numbers::parse_real(bytes_of(std::string(400, '9') + "E-5"));
    EXPECT_EQ(huge.value.bits, 0x7FF0000000000000u);
    EXPECT_EQ(huge.status, Status::overflow);
    // 400 fraction digits need the two-step scaling by 10^32 and then 10^312
    const ParsedReal tiny = runtime::numbers::parse_real(bytes_of("." + std::string(399, '0') + "1"));
    EXPECT_EQ(tiny.value.bits, 0u);
    EXPECT_EQ(tiny.status, Status::underflow);
}

// A text made of the characters a number consists of, in random order and
// length, so that signs, points, exponent letters and their ends fall
// anywhere; long digit runs cross the integers that fit 53 bits.
std::string random_number_text(std::mt19937_64& random) {
    static const char alphabet[] = "0123456789000009999.Ee+-Dd x";
    std::string text;
    if (random() % 2 == 0) text += "+-"[random() % 2];
    const std::size_t digits = random() % 24;
    for (std::size_t i = 0; i < digits; ++i) text += char('0' + random() % 10);
    const std::size_t length = random() % 12;
    for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % (sizeof alphabet - 1)];
    return text;
}

TEST(ParseReal, TheIntegerShortcutGivesTheStepwiseResult) {
    std::mt19937_64 random(0x7E47);
    const std::string edges[] = {"9007199254740991", "9007199254740992", "9007199254740993", "90071992547409919",
                                 "900719925474099.1E5", "0000000000000000000000123", "-0", ".0000001"};
    for (const std::string& text : edges) {
        EXPECT_EQ(runtime::numbers::parse_real(bytes_of(text)), runtime::numbers::parse_real_stepwise(bytes_of(text)))
            << text;
    }
    for (int i = 0; i < 1000000; ++i) {
        const std::string text = random_number_text(random);
        ASSERT_EQ(runtime::numbers::parse_real(bytes_of(text)), runtime::numbers::parse_real_stepwise(bytes_of(text)))
            << text;
    }
}

TEST(ParseReal, ValSkipsBlanksTabsAndLineFeedsFirst) {
    const ParsedReal parsed = runtime::numbers::val_number(bytes_of(" \t\n -12.5x"));
    EXPECT_EQ(parsed.value.bits, 0xC029000000000000u);
    EXPECT_EQ(parsed.consumed, 9u);
    EXPECT_EQ(runtime::numbers::skip_blanks(bytes_of("\r 1")), 0u) << "a carriage return is no blank";
}

}  // namespace

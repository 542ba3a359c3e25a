// Number text read back.  Wherever format_real with 16 digits writes a real
// exactly (its text is the real's exact decimal value), parse_real gives
// back the same bits when reading needs no division; a text with fraction
// digits is divided by a power of ten, and the library's division, exact
// quotient or not, may land one unit in the last place away.  The
// candidates are reals with short decimal expansions; 16-digit texts of
// those with a large first digit are often inexact, as a 53-bit scaled
// value cannot hold the 16th digit, and are left out.
#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <random>

#include "runtime/numbers/number_text.hpp"

namespace {

using runtime::numbers::Real;
__extension__ typedef unsigned __int128 uint128;

// m x 2^b for 0 < m < 2^53, built from its fields.
Real exact_real(bool negative, std::uint64_t m, int b) {
    const int top = 63 - std::countl_zero(m);
    return runtime::numbers::real_from_fields(negative, unsigned(top + b + 1023), m << (52 - top));
}

int decimal_digits(uint128 n) {
    while (n % 10 == 0) n /= 10;
    int digits = 0;
    for (; n != 0; n /= 10) ++digits;
    return digits;
}

std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A number text as D x 10^q with D an integer.
struct Decimal {
    std::uint64_t digits = 0;
    int exponent = 0;
};

Decimal read_number_text(const std::string& text) {
    Decimal d;
    bool point = false;
    std::size_t i = 1;  // behind the sign character
    for (; i < text.size() && (std::isdigit(text[i]) || text[i] == '.'); ++i) {
        if (text[i] == '.') {
            point = true;
        } else {
            d.digits = d.digits * 10 + std::uint64_t(text[i] - '0');
            if (point) --d.exponent;
        }
    }
    if (i < text.size() && text[i] == 'E') d.exponent += std::stoi(text.substr(i + 1));
    return d;
}

int strip_twos(uint128& n) {
    int twos = 0;
    for (; n != 0 && n % 2 == 0; n /= 2) ++twos;
    return twos;
}

// Whether m x 2^b equals D x 10^q, compared on odd parts and powers of two.
bool holds_exactly(std::uint64_t m, int b, Decimal d) {
    if (d.digits == 0 || d.exponent > 22 || d.exponent < -22) return false;  // 5^23 exceeds both sides
    uint128 binary = m, decimal = d.digits;
    const int binary_twos = strip_twos(binary) + b;
    const int decimal_twos = strip_twos(decimal) + d.exponent;
    for (int i = 0; i < (d.exponent < 0 ? -d.exponent : d.exponent); ++i) (d.exponent < 0 ? binary : decimal) *= 5;
    return binary == decimal && binary_twos == decimal_twos;
}

// Checks the round trip where the text is exact; false where it is not.
// units: how far (in units of the last place) the value read may lie.
bool round_trip_if_exact(bool negative, std::uint64_t m, int b, std::uint64_t units) {
    const Real x = exact_real(negative, m, b);
    const std::optional<std::string> text = runtime::numbers::format_real(x, 16);
    if (!text || !holds_exactly(m, b, read_number_text(*text))) return false;
    const runtime::numbers::ParsedReal parsed = runtime::numbers::val_number(bytes_of(*text));
    const std::uint64_t distance = parsed.value.bits > x.bits ? parsed.value.bits - x.bits : x.bits - parsed.value.bits;
    EXPECT_LE(distance, units) << std::hex << x.bits << " written as '" << *text << "' read as " << parsed.value.bits;
    EXPECT_FALSE(parsed.no_number);
    EXPECT_EQ(parsed.consumed, text->size() - 1) << "all but the trailing blank is read: '" << *text << "'";
    return true;
}

TEST(RoundTrip, BinaryFractionsReadBackWithinOneUnit) {
    std::mt19937_64 random(1);
    int exact = 0;
    constexpr std::uint64_t ten_16 = 10'000'000'000'000'000;
    for (int i = 0; i < 20000; ++i) {
        // n / 2^k has the digits of n * 5^k
        const int k = int(random() % 23);
        std::uint64_t five_k = 1;
        for (int j = 0; j < k; ++j) five_k *= 5;
        const std::uint64_t n = 1 + random() % std::min<std::uint64_t>(ten_16 / five_k, std::uint64_t{1} << 53);
        ASSERT_LE(decimal_digits(uint128(n) * five_k), 16);
        exact += round_trip_if_exact(random() & 1, n, -k, 1);
    }
    EXPECT_GT(exact, 10000) << "most texts of these reals are exact";
}

TEST(RoundTrip, IntegersAndTheirDecimalMultiplesReadBackExactly) {
    std::mt19937_64 random(2);
    int exact = 0;
    for (int i = 0; i < 20000; ++i) {
        // n * 10^j = (n * 5^j) * 2^j, exact while n * 5^j stays below 2^53
        const int j = int(random() % 23);
        std::uint64_t five_j = 1;
        for (int t = 0; t < j; ++t) five_j *= 5;
        const std::uint64_t n = 1 + random() % ((std::uint64_t{1} << 53) / five_j);
        ASSERT_LE(decimal_digits(n), 16);
        exact += round_trip_if_exact(random() & 1, n * five_j, j, 0);
    }
    EXPECT_GT(exact, 10000) << "most texts of these reals are exact";
}

}  // namespace

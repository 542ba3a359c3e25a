// The PRINT USING engines across calls: the position moves from field to
// field and back to the start of the format.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "runtime/numbers/print_using.hpp"

namespace {

using runtime::numbers::Real;
using runtime::numbers::UsingPiece;

std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

namespace runtime::numbers {
// Readable failures: the text, the next position and the error.
void PrintTo(const UsingPiece& piece, std::ostream* out) {
    *out << '"' << piece.text << "\" next " << piece.next_position << " error " << int(piece.error);
}
}  // namespace runtime::numbers

namespace {

constexpr Real five{0x4014000000000000};
constexpr Real seven{0x401C000000000000};

TEST(PrintUsing, TheFormatIsUsedCyclically) {
    const std::string format = "x ## y ## z";
    const UsingPiece first = runtime::numbers::using_format_number(bytes_of(format), 0, five);
    EXPECT_EQ(first, (UsingPiece{"x  5 y ", 7, 0}));
    const UsingPiece second = runtime::numbers::using_format_number(bytes_of(format), first.next_position, seven);
    EXPECT_EQ(second, (UsingPiece{" 7 z", 0, 0}));
}

TEST(PrintUsing, NumbersAndStringsShareOneFormat) {
    const std::string format = "Name: \\    \\ Age: ###!";
    const UsingPiece name = runtime::numbers::using_format_string(bytes_of(format), 0, bytes_of("Smithson"));
    EXPECT_EQ(name, (UsingPiece{"Name: Smiths Age: ", 18, 0}));
    // a string where the number field comes is an error, and the position stays
    EXPECT_EQ(runtime::numbers::using_format_string(bytes_of(format), name.next_position, bytes_of("x")).error, 5);
    const UsingPiece age = runtime::numbers::using_format_number(bytes_of(format), name.next_position, seven);
    EXPECT_EQ(age, (UsingPiece{"  7", 21, 0})) << "the \"!\" starts the next field";
    const UsingPiece bang = runtime::numbers::using_format_string(bytes_of(format), age.next_position, bytes_of("yes"));
    EXPECT_EQ(bang, (UsingPiece{"y", 0, 0}));
}

TEST(PrintUsing, AStringFieldMetByANumberStaysWhereItIs) {
    // "!" ends the search with an empty field and is not consumed, so every
    // number comes out as an overflowing field and the "##" is never reached
    const std::string format = "!##";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(runtime::numbers::using_format_number(bytes_of(format), 0, five), (UsingPiece{"%5", 0, 0}));
    }
}

TEST(PrintUsing, APositionBehindTheFormatFindsNoField) {
    EXPECT_EQ(runtime::numbers::using_format_number(bytes_of("##"), 2, five).error, 5);
    EXPECT_EQ(runtime::numbers::using_format_number(bytes_of(""), 0, five).error, 5);
    EXPECT_EQ(runtime::numbers::using_format_string(bytes_of("&"), 7, bytes_of("a")).error, 5);
}

TEST(PrintUsing, TheLiteralsBehindTheLastFieldCountTowardsTheLineBuffer) {
    const std::string fits = "##" + std::string(254, 'x');
    EXPECT_EQ(runtime::numbers::using_format_number(bytes_of(fits), 0, five).text.size(), 256u);
    EXPECT_EQ(runtime::numbers::using_format_number(bytes_of(fits + "x"), 0, five).error, 5);
    EXPECT_EQ(runtime::numbers::using_format_string(bytes_of("&" + std::string(250, 'x')), 0, bytes_of("abcdef")).error,
              0);
    EXPECT_EQ(runtime::numbers::using_format_string(bytes_of("&" + std::string(251, 'x')), 0, bytes_of("abcdef")).error,
              5);
}

}  // namespace

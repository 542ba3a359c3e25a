// The string services that meet the numbers: VAL, CVD, CVS and the PRINT
// USING front ends over the field engines.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "string_program.hpp"

using basic::String;
using strings_test::StringProgram;
namespace wa = runtime::work_area;

namespace {
// Runs small BASIC programs on an emulated palmtop and compares their results as exact bit
// patterns and texts. Each test declares its constants and variables in a StringProgram's
// definition, then hands run a body, and run answers the error number found on the screen or 0.
// The bodies write to locals captured by reference, so values read inside the program can still be
// compared after it has ended.
std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

std::uint64_t real_at(basic::Basic& b, basic::DoubleVar v) {
    std::uint64_t value = 0;
    for (int k = 3; k >= 0; --k) value = value << 16 | b.word(std::uint16_t(v.offset + 2 * k));
    return value;
}

// Low byte first, as the values lie in memory. A count below 8 loses the highest bytes: 1.0 cut to
// 7 gives six zeros and F0h, without the final 3Fh.
std::string bytes_of(std::uint64_t value, std::size_t count) {
    std::string text;
    for (std::size_t k = 0; k < count; ++k) text += char(value >> (8 * k));
    return text;
}
}  // namespace

TEST(StringNumbers, ValCvdAndCvs) {
    struct Row {
        const char* name;
        basic::Real (*function)(String);
        std::string x;
        int error;
        std::uint64_t expected;
        // The fp_status byte after the assignment. 1E309 is beyond the largest double, about
        // 1.8E308, so it gives infinity and status 2, yet no BASIC error.
        std::uint8_t status;
    };
    const Row rows[] = {
        {"VAL blanks", basic::val, " \t\n12.5xyz", 0, bits(12.5), 0},
        {"VAL no number", basic::val, "abc", 0, 0, 0},
        {"VAL empty", basic::val, "", 0, 0, 0},
        {"VAL -3", basic::val, "-3", 0, bits(-3.0), 0},
        {"VAL too large", basic::val, "1E309", 0, 0x7FF0'0000'0000'0000, 2},
        {"CVD", basic::cvd, bytes_of(bits(1.0), 8), 0, bits(1.0), 0},
        {"CVD long", basic::cvd, bytes_of(bits(-2.5), 8) + "xy", 0, bits(-2.5), 0},
        {"CVD short", basic::cvd, bytes_of(bits(1.0), 7), 5, 0, 0},
        {"CVS", basic::cvs, bytes_of(std::bit_cast<std::uint32_t>(1.5f), 4), 0, bits(1.5), 0},
        {"CVS short", basic::cvs, "abc", 5, 0, 0},
    };
    for (const Row& row : rows) {
        StringProgram program;
        const basic::DoubleVar d = basic::double_variable(program.definition);
        const String x = basic::string_constant(program.definition, row.x);
        std::uint64_t got = 0;
        // 0xFF and -1 match no expected value, so a body that stopped early without an error
        // report would still fail the checks.
        std::uint8_t status = 0xFF;
        int depth = -1;
        const int error = program.run([&](basic::Basic& b) {
            basic::let(b, d, row.function(x));
            got = real_at(b, d);
            status = b.byte(wa::fp_status);
            depth = strings_test::string_depth(b);
        });
        EXPECT_EQ(error, row.error) << row.name;
        if (error) continue;
        EXPECT_EQ(got, row.expected) << row.name;
        EXPECT_EQ(status, row.status) << row.name;
        EXPECT_EQ(depth, 0) << row.name;
    }
}

TEST(StringNumbers, UsingNumberWalksTheFormatCyclically) {
    StringProgram program;
    const basic::DoubleVar five = basic::real_constant(program.definition, bits(5.0));
    const basic::DoubleVar seven = basic::real_constant(program.definition, bits(7.0));
    const basic::StringConst format = basic::string_constant(program.definition, "x ## y ## z");
    const auto s = basic::string_variable(program.definition);
    EXPECT_EQ(program.run([&](basic::Basic& b) {
        basic::using_format(b, format);
        basic::let(b, s, basic::using_number(five));
        // The piece ends just before the second field: "x ", the 5 in two columns and " y " make 7
        // characters, which is also where that field starts.
        EXPECT_EQ(basic::text(b, s), "x  5 y ");
        EXPECT_EQ(b.word(wa::using_pos), 7) << "at the second field";
        EXPECT_EQ(b.word(wa::line_length), 7) << "the piece was written to line_buffer";
        EXPECT_EQ(b.byte(wa::line_buffer), 'x');
        // Goes on from position 7: the field, then " z" up to the format's end at 11, where the
        // position returns to 0.
        basic::let(b, s, basic::using_number(seven));
        EXPECT_EQ(basic::text(b, s), " 7 z");
        EXPECT_EQ(b.word(wa::using_pos), 0) << "back at the start";
        EXPECT_EQ(strings_test::string_depth(b), 0);
    }), 0);
}

TEST(StringNumbers, UsingStringAndTheFormatErrors) {
    StringProgram program;
    const basic::StringConst format = basic::string_constant(program.definition, "[&]");
    const basic::StringConst value = basic::string_constant(program.definition, "HELLO");
    const auto s = basic::string_variable(program.definition);
    std::uint16_t top_before = 0, top_after = 0;
    EXPECT_EQ(program.run([&](basic::Basic& b) {
        basic::using_format(b, format);
        // Word 2 of the string segment is the top of the used space. It is read after
        // using_format, so whatever that call keeps there counts in both readings.
        top_before = b.memory().read16(b.word(wa::string_seg), 2);
        basic::let(b, s, basic::using_string(value));
        EXPECT_EQ(basic::text(b, s), "[HELLO]");
        // The variable's own body has to go first, or it would hold the top up and hide whether
        // the value was released.
        basic::free_string(b, s);
        top_after = b.memory().read16(b.word(wa::string_seg), 2);
    }), 0);
    EXPECT_EQ(top_after, top_before) << "the value was released";

    StringProgram no_field;
    const basic::StringConst letters = basic::string_constant(no_field.definition, "abc");
    const basic::DoubleVar five = basic::real_constant(no_field.definition, bits(5.0));
    EXPECT_EQ(no_field.run([&](basic::Basic& b) {
        basic::using_format(b, letters);
        basic::using_number(five).push(b);
    }), 5) << "a format without a numeric field";

    StringProgram damaged;
    const basic::DoubleVar one = basic::real_constant(damaged.definition, bits(1.0));
    EXPECT_EQ(damaged.run([&](basic::Basic& b) {
        // The format's bounds are set by hand, without using_format, so that the start lies above
        // the end.
        b.set_word(wa::using_start, 0x40);
        b.set_word(wa::using_end, 0x20);
        basic::using_number(one).push(b);
    }), 242) << "a format that ends before it starts";
}

// PRINT of numbers and the numeric items of INPUT.
#include <gtest/gtest.h>

#include "platform/devices/bios_keys.hpp"
#include "screen_program.hpp"

using namespace console_test;

namespace {
// Puts the eight bytes of a double together, lowest byte first, as they lie in memory. Comparing
// bits allows no rounding tolerance and would also tell a negative zero from a positive one.
std::uint64_t bits_of(basic::Basic& b, basic::DoubleVar variable) {
    std::uint64_t bits = 0;
    for (int k = 0; k < 8; ++k) bits |= std::uint64_t(b.byte(std::uint16_t(variable.offset + k))) << (8 * k);
    return bits;
}
}  // namespace

TEST(NumbersIo, PrintWritesTheNumberWithItsSignPlaceAndATrailingBlank) {
    ScreenProgram program;
    const basic::DoubleVar third = basic::real_constant(program.definition, 0x3FD5555555555555);  // 1/3
    const basic::DoubleVar two_and_a_half = basic::real_constant(program.definition, 0x4004000000000000);
    program.run([&](basic::Basic& b) {
        basic::cls(b);
        basic::print(b, basic::Real::integer(5));
        basic::print(b, basic::Real::integer(-3));
        basic::print_comma(b);
        basic::print(b, third);
        basic::print_newline(b);
        basic::print(b, two_and_a_half);
        basic::print(b, basic::Real::integer(0));
    });
    // " 5 " and "-3 " take six columns and the comma pads to column 14, where the next zone
    // starts. The third has a blank in its sign place, no zero before the point and seven digits.
    EXPECT_EQ(program.row(1), " 5 -3          .3333333 " + std::string(16, ' '));
    // Each number brings its own sign place and trailing blank, so two blanks stand between 2.5
    // and 0, and the 8 characters need 32 more to fill the row.
    EXPECT_EQ(program.row(2), " 2.5  0 " + std::string(32, ' '));
}

TEST(NumbersIo, LprintWritesTheSameTextToThePrinter) {
    ScreenProgram program;
    std::string printed;
    // Takes over interrupt 17h with a routine that keeps the byte from AL and answers with a
    // status in AH, so the output can be compared without a printer.
    program.machine.set_vector(0x17, program.machine.add_rom_routine(0x00FE, "test printer", [&](platform::Machine& m) {
        printed.push_back(char(m.regs().al()));
        m.regs().set_ah(0x90);
    }));
    program.run([&](basic::Basic& b) {
        basic::lprint(b, basic::Real::integer(-42));
        basic::lprint_comma(b);
        basic::lprint(b, basic::Real::integer(7));
        // "-42 " takes 4 columns, the comma pads with 10 blanks to 14, and " 7 " adds 3, which
        // gives 17.
        EXPECT_EQ(b.word(wa::printer_column), 17);
    });
    EXPECT_EQ(printed, "-42 " + std::string(10, ' ') + " 7 ");
}

TEST(NumbersIo, InputTakesNumbersSeparatedByCommasAndGivesZeroForMissingOnes) {
    struct Row {
        std::string line;
        std::uint64_t first, second;
    };
    // The expected values are the bit patterns of doubles. The third line gives -150 and 7, so
    // signs, exponents, blanks and tabs are all accepted. An empty item and one the line does not
    // supply both give zero.
    const Row rows[] = {
        {"3, 4", 0x4008000000000000, 0x4010000000000000},
        {"3", 0x4008000000000000, 0},
        {"  -1.5e2 ,\t7", 0xC062C00000000000, 0x401C000000000000},
        {"", 0, 0},
        {",5", 0, 0x4014000000000000},
        {"1 2", 0x3FF0000000000000, 0x4000000000000000},  // no comma needed between numbers
    };
    for (const Row& row : rows) {
        ScreenProgram program;
        const auto first = basic::double_variable(program.definition);
        const auto second = basic::double_variable(program.definition);
        program.type_text(row.line);
        program.type({platform::bios_key::enter});
        // Both start at 1, which is not an expected pattern, so a zero must really have come from
        // the BASIC variable.
        std::uint64_t got_first = 1, got_second = 1;
        program.run([&](basic::Basic& b) {
            basic::input(b, {}, {first, second});
            got_first = bits_of(b, first);
            got_second = bits_of(b, second);
        });
        EXPECT_EQ(got_first, row.first) << "line " << row.line;
        EXPECT_EQ(got_second, row.second) << "line " << row.line;
    }
}

TEST(NumbersIo, InputMixesNumbersAndStringsWhereTheNumberStops) {
    ScreenProgram program;
    const auto count = basic::int_variable(program.definition);
    const auto rest = basic::string_variable(program.definition);
    program.type_text("12abc, x");
    program.type({platform::bios_key::enter});
    int number = 0;
    std::string text;
    program.run([&](basic::Basic& b) {
        // The number ends at the a, which cannot continue it, and the string item starts right
        // there. It runs up to the comma, and the x is left over because no variable asks for it.
        basic::input(b, {}, {count, rest});
        number = basic::value(b, count);
        text = basic::text(b, rest);
    });
    EXPECT_EQ(number, 12);
    EXPECT_EQ(text, "abc");
}

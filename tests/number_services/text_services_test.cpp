// STR$ through services 88h and 89h: the text pushed without its trailing
// blank, the full text in scratch, the digit counts in the work area, the
// pop, and the errors with the stack as they leave it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "basic/console.hpp"
#include "basic/error_trapping.hpp"
#include "basic/files.hpp"
#include "basic/strings.hpp"
#include "number_program.hpp"

namespace {

using namespace number_services_test;

constexpr std::uint64_t marker = 0x4000'0000'0000'0000;  // 2.0, pushed below the operand
constexpr std::optional<std::int16_t> seven_digits;      // 88h instead of 89h

basic::String str_of(const NumberProgram& p, std::uint64_t x, std::optional<std::int16_t> digits) {
    return digits ? basic::str(p.value(x), *digits) : basic::str(p.value(x));
}

TEST(TextServices, TheTextGoesToScratchWithItsBlankAndToTheStringStackWithout) {
    struct Case {
        double x;
        std::optional<std::int16_t> digits;
        const char* text;
    };
    const Case cases[] = {
        {1.0 / 3, seven_digits, " .3333333"}, {-0.5, seven_digits, "-.5"},   {12345678, seven_digits, " 1.234568E+007"},
        {1.0 / 3, 16, " .3333333333333333"},   {15, 1, " 2E+001"},            {-1.25E-300, 7, "-1.25E-300"},
    };
    for (const Case& c : cases) {
        NumberProgram p;
        const std::int16_t d = c.digits.value_or(7);
        std::string text, in_scratch;
        std::uint16_t count = 0, count_plus_one = 0;
        std::uint64_t top = 0;
        int depth = -1;
        const auto error = p.run([&](basic::Basic& b) {
            p.value(marker).push(b);
            text = p.assigned(b, str_of(p, bits(c.x), c.digits));
            in_scratch = scratch(b, text.size() + 1);
            count = b.word(wa::number_formatting);
            count_plus_one = b.word(std::uint16_t(wa::number_formatting + 2));
            top = fac(b);
            depth = string_depth(b);
        });
        const std::string row = std::string(c.text) + " with " + std::to_string(d) + " digits";
        ASSERT_EQ(error, 0) << row;
        EXPECT_EQ(text, c.text) << row;
        EXPECT_EQ(in_scratch, std::string(c.text) + " ") << row;
        EXPECT_EQ(count, d) << row;
        EXPECT_EQ(count_plus_one, d + 1) << row;
        EXPECT_EQ(top, marker) << row << ": the value was popped";
        EXPECT_EQ(depth, 0) << row << ": one string pushed, and assigned";
    }
}

TEST(TextServices, ABadDigitCountFailsBeforeThePopAndAnInfinityAfterIt) {
    struct Case {
        std::uint64_t x;
        std::optional<std::int16_t> digits;
        std::uint16_t error;
        std::uint64_t fac_after;
    };
    const std::uint64_t one = bits(1.0);
    const Case cases[] = {
        {one, 0, 5, one},
        {one, 17, 5, one},
        {one, -1, 5, one},
        {0x7FF0'0000'0000'0000, seven_digits, 6, marker},
        {0xFFF0'0000'0000'0000, 16, 6, marker},
        {0xFFFF'FFFF'FFFF'FFFF, 1, 6, marker},
    };
    for (const Case& c : cases) {
        NumberProgram p;
        std::uint64_t top = 0;
        const auto error = p.run(
            [&](basic::Basic& b) {
                p.value(marker).push(b);
                str_of(p, c.x, c.digits).push(b);
            },
            [&](basic::Basic& b) { top = fac(b); });
        const std::string row = std::to_string(c.x) + " with digit count " + (c.digits ? std::to_string(*c.digits) : "7 (88h)");
        EXPECT_EQ(error, c.error) << row;
        EXPECT_EQ(top, c.fac_after) << row;
    }
}

// The other users of the number-to-text routine leave their digit counts
// in the same two words: PRINT and PRINT # ask for 7 digits, the line trace
// for 6, the report of an error that is not trapped for 16.
TEST(TextServices, EveryNumberTextLeavesItsDigitCountsInTheWorkArea) {
    struct Case {
        const char* name;
        // the program, its OPEN mode and file name (constants are made before it runs), the machine
        std::function<void(NumberProgram&, const basic::String&, const basic::String&, basic::Basic&)> statement;
        std::uint16_t digits;
    };
    const Case cases[] = {
        {"PRINT", [](NumberProgram& p, auto&, auto&, basic::Basic& b) { basic::print(b, p.value(bits(2.5))); }, 7},
        {"the line trace", [](NumberProgram&, auto&, auto&, basic::Basic& b) { basic::trace_line(b, 120); }, 6},
        {"PRINT #",
         [](NumberProgram& p, const basic::String& mode, const basic::String& name, basic::Basic& b) {
             basic::open(b, 1, mode, name);
             basic::print_file(b, 1, p.value(bits(2.5)));
         },
         7},
    };
    for (const Case& c : cases) {
        NumberProgram p;
        const basic::String mode = basic::string_constant(p.definition, "O");
        const basic::String name = basic::string_constant(p.definition, "N.TXT");
        std::uint16_t count = 0, count_plus_one = 0;
        const auto error = p.run([&](basic::Basic& b) {
            b.set_word(wa::number_formatting, 0xAAAA);
            b.set_word(std::uint16_t(wa::number_formatting + 2), 0xAAAA);
            c.statement(p, mode, name, b);
            count = b.word(wa::number_formatting);
            count_plus_one = b.word(std::uint16_t(wa::number_formatting + 2));
        });
        ASSERT_EQ(error, 0) << c.name;
        EXPECT_EQ(count, c.digits) << c.name;
        EXPECT_EQ(count_plus_one, c.digits + 1) << c.name;
    }

    // The report ends the program: its data segment is read after the run.
    test_support::Palmtop palmtop;
    basic::ProgramDefinition definition("REPORT.COM");
    std::uint16_t data_seg = 0;
    palmtop.programs.add(definition, [&](basic::Basic& b) {
        data_seg = b.regs().ds;
        basic::error(b, 9);
    });
    palmtop.run("KTRUN");
    palmtop.run(definition.file_name());
    ASSERT_NE(palmtop.transcript().find("Error 9 "), std::string::npos) << palmtop.transcript();
    EXPECT_EQ(palmtop.machine->memory().read16(data_seg, wa::number_formatting), 16) << "the error report";
    EXPECT_EQ(palmtop.machine->memory().read16(data_seg, std::uint16_t(wa::number_formatting + 2)), 17)
        << "the error report";
}

}  // namespace

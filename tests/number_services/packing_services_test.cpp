// MKI$, MKS$ and MKD$ (84h, 85h, 83h): the bytes of the value in memory
// order, a counted string in scratch, and the errors: a value too large for a
// single stays on the stack, a full string space fails after the pop.
#include <gtest/gtest.h>

#include "number_program.hpp"

namespace {

using namespace number_services_test;
using namespace std::string_literals;

// The pattern of 2.0, pushed beneath the operand to show how far the stack was popped.
constexpr std::uint64_t marker = 0x4000'0000'0000'0000;

TEST(PackingServices, TheBytesInMemoryOrderAsACountedStringInScratch) {
    struct Case {
        const char* name;
        // A function rather than a finished expression, because the operand is a variable of the
        // NumberProgram, and each case gets a new one.
        std::function<basic::String(const NumberProgram&)> expression;
        std::string bytes;
    };
    // The low byte comes first: 258 is 0102h and gives 02 01. The s suffix keeps the zero bytes,
    // at which a plain literal would end. 1 + 2^-24 lies halfway between 1 and the next single, so
    // its pattern ends in 01. -1E-40 is below the smallest normal single and becomes zero with its
    // sign kept, hence the lone 80h.
    const Case cases[] = {
        {"MKI$(258)", [](const NumberProgram&) { return basic::mki(258); }, "\x02\x01"s},
        {"MKI$(-1)", [](const NumberProgram&) { return basic::mki(-1); }, "\xFF\xFF"s},
        {"MKD$(1)", [](const NumberProgram& p) { return basic::mkd(p.value(bits(1.0))); },
         "\x00\x00\x00\x00\x00\x00\xF0\x3F"s},
        {"MKD$ of a NaN pattern", [](const NumberProgram& p) { return basic::mkd(p.value(0x7FF0'0000'0000'0001)); },
         "\x01\x00\x00\x00\x00\x00\xF0\x7F"s},
        {"MKS$(1)", [](const NumberProgram& p) { return basic::mks(p.value(bits(1.0))); }, "\x00\x00\x80\x3F"s},
        // a tie on the 24th fraction bit rounds away from zero
        {"MKS$(-(1 + 2^-24))", [](const NumberProgram& p) { return basic::mks(p.value(bits(-(1 + 0x1p-24)))); },
         "\x01\x00\x80\xBF"s},
        {"MKS$(-1E-40)", [](const NumberProgram& p) { return basic::mks(p.value(bits(-1E-40))); },
         "\x00\x00\x00\x80"s},
    };
    for (const Case& c : cases) {
        NumberProgram p;
        std::string text, in_scratch;
        std::uint64_t top = 0;
        ASSERT_EQ(p.run([&](basic::Basic& b) {
            p.value(marker).push(b);
            text = p.assigned(b, c.expression(p));
            // One byte more than the text, for the count in front of it.
            in_scratch = scratch(b, c.bytes.size() + 1);
            top = fac(b);
        }),
                  0)
            << c.name;
        EXPECT_EQ(text, c.bytes) << c.name;
        EXPECT_EQ(in_scratch, char(c.bytes.size()) + c.bytes) << c.name;
        EXPECT_EQ(top, marker) << c.name << ": the real is popped (MKI$ has none)";
    }
}

// The operand is 2^128 - 2^103, exactly halfway between the largest single and 2^128. Ties round
// away from zero, so it is the smallest positive value that overflows. Error 6 comes before the
// pop: the operand is still in FAC and the marker in ARG.
TEST(PackingServices, ASingleOverflowLeavesTheValueOnTheStack) {
    NumberProgram p;
    const std::uint64_t too_large = bits(3.4028235677973366E38);
    std::uint64_t top = 0, below = 0;
    EXPECT_EQ(p.run([&](basic::Basic& b) {
        p.value(marker).push(b);
        basic::mks(p.value(too_large)).push(b);
    },
                    [&](basic::Basic& b) {
                        top = fac(b);
                        below = arg(b);
                    }),
              6);
    EXPECT_EQ(top, too_large);
    EXPECT_EQ(below, marker);
}

// Here the pop comes first: 1.0 is gone when error 14 is raised, and the marker is on top.
TEST(PackingServices, AFullStringSpaceIsErrorFourteenAfterThePop) {
    NumberProgram p;
    // Variables and constant are declared before p.run hands the definition to the machine.
    const basic::StringVar big[] = {basic::string_variable(p.definition), basic::string_variable(p.definition),
                                    basic::string_variable(p.definition)};
    const basic::StringConst a = basic::string_constant(p.definition, "A");
    std::uint64_t top = 0;
    std::uint16_t free_before = 0;
    const auto error = p.run(
        [&](basic::Basic& b) {
            // Reads the word at the start of the string segment anew on each call, because every
            // assignment changes it.
            const auto free_count = [&] { return b.memory().read16(b.word(wa::string_seg), 0); };
            basic::let(b, big[0], basic::string_of(32000, a));
            basic::let(b, big[1], basic::string_of(32000, a));
            // The count is a signed 16-bit number, so one string cannot fill the space; after two
            // of 32000 the rest fits. It asks for eight bytes fewer than are free, and the check
            // below expects that to leave nothing.
            basic::let(b, big[2], basic::string_of(std::int16_t(free_count() - 8), a));
            free_before = free_count();
            p.value(marker).push(b);
            basic::mkd(p.value(bits(1.0))).push(b);
        },
        [&](basic::Basic& b) { top = fac(b); });
    EXPECT_EQ(free_before, 0) << "the string space is full";
    EXPECT_EQ(error, 14);
    EXPECT_EQ(top, marker);
}

}  // namespace

// HEX$, OCT$ and BIN$ (7Bh, 86h, 77h): the value rounded and popped, the
// full count of digits and a 0 byte in scratch, the string without leading
// zeros, and error 6 outside -32768..65535 after the pop.
#include <gtest/gtest.h>

#include "number_program.hpp"

namespace {

using namespace number_services_test;

// The real 2.0, pushed before the operand under test. Finding it on top of the stack afterwards
// shows that one value was popped and nothing else was disturbed.
constexpr std::uint64_t marker = 0x4000'0000'0000'0000;

using RadixFunction = basic::String (*)(basic::Real);

struct Case {
    const char* name;
    RadixFunction function;
    double x;
    const char* text;
    // A std::string, because the expected bytes end in a 0 that a C string comparison would stop
    // at. Its size also sets how many bytes are read back from scratch.
    std::string in_scratch;
};

TEST(RadixServices, DigitsInScratchAndTheStringWithoutLeadingZeros) {
    using namespace std::string_literals;
    // The digits are those of the 16-bit pattern, so -1 and 65535 both give FFFF and -32768 gives
    // 8000. Scratch holds a fixed width: 4 digits for hex, 6 for octal, 16 for binary. A value of
    // 0 still leaves one digit in the string.
    const Case cases[] = {
        {"HEX$", basic::hex, 255, "FF", "00FF\0"s},
        {"HEX$", basic::hex, -1, "FFFF", "FFFF\0"s},
        {"HEX$", basic::hex, 65535, "FFFF", "FFFF\0"s},
        {"HEX$", basic::hex, 0, "0", "0000\0"s},
        {"HEX$", basic::hex, 0.3, "0", "0000\0"s},
        {"HEX$", basic::hex, 2.5, "2", "0002\0"s},
        {"HEX$", basic::hex, -32768, "8000", "8000\0"s},
        {"OCT$", basic::oct, 8, "10", "000010\0"s},
        {"OCT$", basic::oct, -1, "177777", "177777\0"s},
        {"BIN$", basic::bin, 5, "101", "0000000000000101\0"s},
        {"BIN$", basic::bin, -32768, "1000000000000000", "1000000000000000\0"s},
    };
    for (const Case& c : cases) {
        NumberProgram p;
        std::string text, in_scratch;
        std::uint64_t top = 0;
        ASSERT_EQ(p.run([&](basic::Basic& b) {
            p.value(marker).push(b);
            text = p.assigned(b, c.function(p.value(bits(c.x))));
            in_scratch = scratch(b, c.in_scratch.size());
            top = fac(b);
        }),
                  0)
            << c.name << "(" << c.x << ")";
        EXPECT_EQ(text, c.text) << c.name << "(" << c.x << ")";
        EXPECT_EQ(in_scratch, c.in_scratch) << c.name << "(" << c.x << ")";
        EXPECT_EQ(top, marker) << c.name << "(" << c.x << ") pops";
    }
}

TEST(RadixServices, OutOfRangeIsErrorSixWithTheValuePopped) {
    struct OutOfRange {
        RadixFunction function;
        // Raw bits instead of a double, so that the table can also hold an infinity and a NaN
        // pattern.
        std::uint64_t x;
    };
    // 65535.5 lies inside the range until it is rounded: the tie goes to the even neighbour 65536,
    // which no longer fits in 16 bits.
    const OutOfRange cases[] = {
        {basic::hex, bits(65536)},         {basic::hex, bits(65535.5)},  // rounds to 65536
        {basic::oct, bits(-32769)},        {basic::bin, bits(1E10)},
        {basic::hex, 0x7FF0'0000'0000'0000}, {basic::oct, 0xFFFF'FFFF'FFFF'FFFF},
    };
    for (const OutOfRange& c : cases) {
        NumberProgram p;
        std::uint64_t top = 0;
        // Starts at a value that differs from the expected 0, so the check fails if the error
        // callback did not run.
        int depth = -1;
        const auto error = p.run(
            [&](basic::Basic& b) {
                p.value(marker).push(b);
                c.function(p.value(c.x)).push(b);
            },
            [&](basic::Basic& b) {
                top = fac(b);
                depth = string_depth(b);
            });
        EXPECT_EQ(error, 6) << std::hex << c.x;
        EXPECT_EQ(top, marker) << std::hex << c.x;
        EXPECT_EQ(depth, 0) << std::hex << c.x;
    }
}

}  // namespace

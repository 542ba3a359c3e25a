// The operand order of real operations in the code: for + and * the left
// operand is pushed first, for - and / the right one first (then FAC - ARG
// or FAC / ARG), for ^ the base first.  It decides the last bit of a product
// and the sign of a zero difference, so the code is checked byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "compiler/compiler.hpp"

namespace {

// A# lies at 03D0h and B# at 03D8h: the variables follow the work area in name order.
const std::vector<std::uint8_t> push_a = {0xBE, 0xD0, 0x03, 0xCD, 0x62, 0x91};
const std::vector<std::uint8_t> push_b = {0xBE, 0xD8, 0x03, 0xCD, 0x62, 0x91};

std::vector<std::uint8_t> then(std::vector<std::uint8_t> first, const std::vector<std::uint8_t>& second,
                               std::uint8_t service) {
    first.insert(first.end(), second.begin(), second.end());
    first.insert(first.end(), {0xCD, 0x62, service});
    return first;
}

TEST(OperandOrder, RealOperationsPushTheirOperandsInTheLibrarysOrder) {
    const struct {
        const char* source;
        std::vector<std::uint8_t> code;
    } cases[] = {
        {"C# = A# + B#", then(push_a, push_b, 0x97)},  {"C# = A# * B#", then(push_a, push_b, 0x9A)},
        {"C# = A# - B#", then(push_b, push_a, 0x98)},  {"C# = A# / B#", then(push_b, push_a, 0x9B)},
        {"C# = A# ^ B#", then(push_a, push_b, 0x9F)},  {"IF A# < B# THEN END", then(push_b, push_a, 0x9E)},
    };
    for (const auto& c : cases) {
        const compiler::CompileResult result = compiler::compile(std::string("A# = 1: B# = 2: ") + c.source + "\n");
        ASSERT_TRUE(result.ok()) << c.source;
        EXPECT_NE(std::search(result.image.begin(), result.image.end(), c.code.begin(), c.code.end()),
                  result.image.end())
            << c.source;
    }
}

}  // namespace

// A string statement that fails leaves its operands on the string stack;
// the error path releases them, and the string space is as before the
// statement, with nothing damaged.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "basic/error_trapping.hpp"
#include "string_program.hpp"

using basic::String;
using strings_test::StringProgram;
namespace wa = runtime::work_area;

TEST(StringErrors, ATrappedErrorReleasesTheStatementsStrings) {
    struct Row {
        const char* name;
        std::function<String(const String& big, const String& x)> failing;
        int error;
    };
    const std::vector<Row> rows = {
        {"no room for a concatenation", [](const String& big, const String& x) { return big + x; }, 14},
        {"no room for STRING$ of a temporary",
         [](const String&, const String& x) { return basic::string_of(30000, x); }, 14},
        {"no room for LEFT$",
         [](const String& big, const String&) { return basic::left(big + String::scratch(), 30000); }, 14},
        {"too long a concatenation", [](const String& big, const String&) { return big + big; }, 15},
        {"MID$ from 0", [](const String&, const String& x) { return x + basic::mid(x, 0); }, 5},
    };
    for (const Row& row : rows) {
        StringProgram program;
        const basic::ErrorHandler handler = program.definition.error_handler();
        const auto keep = basic::string_variable(program.definition);
        const auto big = basic::string_variable(program.definition);
        const basic::StringConst x = basic::string_constant(program.definition, "XY");
        const basic::StringConst format = basic::string_constant(program.definition, "##");
        // The blocks' head tags from 10h to the top, then the free list.
        const auto layout = [](basic::Basic& b) {
            const std::uint16_t s = b.word(wa::string_seg);
            const auto word = [&](std::uint32_t at) { return b.memory().read16(s, std::uint16_t(at)); };
            std::vector<std::uint16_t> words;
            for (std::uint32_t at = 0x10; at < word(2); at += (word(at) & 0x7FFF) + 8u) words.push_back(word(at));
            for (std::uint16_t at = word(0x0A); at != 8 && words.size() < 100; at = word(at + 2u)) words.push_back(at);
            return words;
        };
        bool trapped = false;
        EXPECT_EQ(program.run([&](basic::Basic& b) {
            basic::on_error_goto(b, handler);
            // 20000 of the 65520 bytes in one variable, a 20000-byte gap below the top, then a small string.
            basic::let(b, big, basic::string_of(20000, x));
            basic::let(b, keep, basic::string_of(20000, x));
            basic::let(b, keep, basic::left(x, 1) + String(big));
            const std::vector<std::uint16_t> before = layout(b);
            basic::using_format(b, format);
            b.set_byte(wa::scratch, 0);
            trapped = basic::trap_errors(
                handler, [&] { basic::let(b, keep, row.failing(big, x)); },
                [&] {
                    EXPECT_EQ(basic::err(b), row.error) << row.name;
                    EXPECT_EQ(strings_test::string_depth(b), 0) << row.name;
                    EXPECT_EQ(b.word(wa::using_start), 0) << row.name << ": the format copy went too";
                    basic::resume(b);
                });
            EXPECT_EQ(layout(b), before) << row.name << ": the same blocks and free list, the format's body back";
            EXPECT_EQ(basic::text(b, big), std::string(20000, 'X')) << row.name;
            EXPECT_EQ(basic::len(b, keep), 20001) << row.name << ": the variable is unchanged";
            // The space is sound: a string of the gap's size still fits, and goes again.
            basic::let(b, keep, basic::string_of(19000, x));
            basic::free_string(b, keep);
        }), 0) << row.name;
        EXPECT_TRUE(trapped) << row.name;
    }
}

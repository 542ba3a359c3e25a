// The string functions through their services, as a compiled program calls them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "string_program.hpp"

using basic::String;
using strings_test::StringProgram;
namespace wa = runtime::work_area;

namespace {
// What one evaluation left behind. After an error only the error number counts: the fields set
// after the failing statement keep their initial values, and a depth of -1 means that it was not
// measured.
struct Outcome {
    int error = 0;
    std::string text;
    int depth_after = -1;
    std::uint16_t free_before = 0, free_after = 0;
};

// Evaluates the expression the row builds from its constants, assigns it to a
// variable, and drops it again: what is left, and whether the space got back its bytes.
Outcome evaluate(const std::function<String(basic::ProgramDefinition&)>& build) {
    StringProgram program;
    const basic::StringVar result = basic::string_variable(program.definition);
    // The expression is built before the program runs, because its constants must be in the
    // definition by then; it is evaluated only in the let below.
    const String expression = build(program.definition);
    Outcome outcome;
    outcome.error = program.run([&](basic::Basic& b) {
        // Word 0 of the string segment is the free count, which covers only the bytes above the
        // top.
        const auto free_count = [&] { return b.memory().read16(b.word(wa::string_seg), 0); };
        outcome.free_before = free_count();
        basic::let(b, result, expression);
        outcome.text = basic::text(b, result);
        outcome.depth_after = strings_test::string_depth(b);
        // Freeing the result lets the top fall back over the freed temporaries. For AB+CD the
        // copies take 10 bytes each and the result 12; the copies merge into one free block below
        // the result, and all 32 bytes return with it.
        basic::free_string(b, result);
        outcome.free_after = free_count();
    });
    return outcome;
}

String k(basic::ProgramDefinition& d, std::string_view text) { return basic::string_constant(d, text); }
}  // namespace

TEST(StringFunctions, SubstringsAndTheirLimits) {
    struct Row {
        const char* name;
        std::function<String(basic::ProgramDefinition&)> build;
        int error;
        std::string expected;
    };
    // A start past the end gives an empty string and a count that is too large is clipped, but a
    // start of 0 or a negative count raises error 5. STRING$ of an empty string has no first
    // character to repeat and fails as well. The case rows include the characters next to the
    // letter ranges, such as @, [, ` and {, and codes above 7Fh, which must stay as they are.
    const std::vector<Row> rows = {
        {"MID$(ABC,4)", [](auto& d) { return basic::mid(k(d, "ABC"), 4); }, 0, ""},
        {"MID$(ABC,5,1)", [](auto& d) { return basic::mid(k(d, "ABC"), 5, 1); }, 0, ""},
        {"MID$(ABCDE,2,3)", [](auto& d) { return basic::mid(k(d, "ABCDE"), 2, 3); }, 0, "BCD"},
        {"MID$(ABCDE,4,9)", [](auto& d) { return basic::mid(k(d, "ABCDE"), 4, 9); }, 0, "DE"},
        {"MID$(ABCDE,2)", [](auto& d) { return basic::mid(k(d, "ABCDE"), 2); }, 0, "BCDE"},
        {"MID$(ABC,0)", [](auto& d) { return basic::mid(k(d, "ABC"), 0); }, 5, ""},
        {"MID$(ABC,0,1)", [](auto& d) { return basic::mid(k(d, "ABC"), 0, 1); }, 5, ""},
        {"MID$(ABC,1,-1)", [](auto& d) { return basic::mid(k(d, "ABC"), 1, -1); }, 5, ""},
        {"MID$(ABC,2,0)", [](auto& d) { return basic::mid(k(d, "ABC"), 2, 0); }, 0, ""},
        {"LEFT$(ABC,0)", [](auto& d) { return basic::left(k(d, "ABC"), 0); }, 0, ""},
        {"LEFT$(ABC,2)", [](auto& d) { return basic::left(k(d, "ABC"), 2); }, 0, "AB"},
        {"LEFT$(ABC,9)", [](auto& d) { return basic::left(k(d, "ABC"), 9); }, 0, "ABC"},
        {"LEFT$(ABC,-32768)", [](auto& d) { return basic::left(k(d, "ABC"), -32768); }, 5, ""},
        {"RIGHT$(ABC,2)", [](auto& d) { return basic::right(k(d, "ABC"), 2); }, 0, "BC"},
        {"RIGHT$(ABC,9)", [](auto& d) { return basic::right(k(d, "ABC"), 9); }, 0, "ABC"},
        {"RIGHT$(ABC,-1)", [](auto& d) { return basic::right(k(d, "ABC"), -1); }, 5, ""},
        {"STRING$(0,X)", [](auto& d) { return basic::string_of(0, k(d, "X")); }, 0, ""},
        {"STRING$(3,XY)", [](auto& d) { return basic::string_of(3, k(d, "XY")); }, 0, "XXX"},
        {"STRING$(3,\"\")", [](auto& d) { return basic::string_of(3, k(d, "")); }, 5, ""},
        {"STRING$(-1,X)", [](auto& d) { return basic::string_of(-1, k(d, "X")); }, 5, ""},
        {"AB+CD", [](auto& d) { return k(d, "AB") + k(d, "CD"); }, 0, "ABCD"},
        {"\"\"+\"\"", [](auto& d) { return k(d, "") + k(d, ""); }, 0, ""},
        {"UCASE$", [](auto& d) { return basic::ucase(k(d, "aZz1{`@\x81\xE1")); }, 0, "AZZ1{`@\x81\xE1"},
        {"LCASE$", [](auto& d) { return basic::lcase(k(d, "AzZ1[@`\x8E\x9A")); }, 0, "azz1[@`\x8E\x9A"},
    };
    for (const Row& row : rows) {
        const Outcome got = evaluate(row.build);
        EXPECT_EQ(got.error, row.error) << row.name;
        // A failed row has no text, depth or second free count to compare.
        if (row.error != 0) continue;
        EXPECT_EQ(got.text, row.expected) << row.name;
        EXPECT_EQ(got.depth_after, 0) << row.name;
        EXPECT_EQ(got.free_after, got.free_before) << row.name << ": every temporary was released";
    }
}

TEST(StringFunctions, CaseConversionTouchesOnlyAsciiLetters) {
    std::string all;
    // Code c stands at index c - 1, since the string starts with code 1.
    for (int c = 1; c < 256; ++c) all += char(c);
    for (const bool upper : {true, false}) {
        const Outcome got = evaluate([&](auto& d) {
            const String x = k(d, all.substr(0, 255));
            return upper ? basic::ucase(x) : basic::lcase(x);
        });
        // The size is asserted first because the loop below indexes all 255 characters.
        ASSERT_EQ(got.text.size(), 255u);
        for (int c = 1; c < 256; ++c) {
            const bool letter = upper ? (c >= 'a' && c <= 'z') : (c >= 'A' && c <= 'Z');
            const int expected = letter ? (upper ? c - 32 : c + 32) : c;
            // The cast keeps codes from 80h up positive where char is signed; without it they
            // would not equal the expected number.
            EXPECT_EQ(std::uint8_t(got.text[c - 1]), expected) << (upper ? "UCASE$ " : "LCASE$ ") << c;
        }
    }
}

TEST(StringFunctions, CompareIsUnsignedAndTheShorterPrefixIsSmaller) {
    struct Row {
        std::string a, b;
        bool equal, below;
    };
    // Neither equal nor below means that a is greater. The row with 80h and 7Fh tells unsigned
    // from signed order: as signed bytes 80h would be -128 and come first.
    for (const Row& row : {Row{"", "A", false, true}, Row{"AB", "A", false, false}, Row{"a", "B", false, false},
                           Row{"ABC", "ABC", true, false}, Row{"", "", true, false}, Row{"AB", "ABC", false, true},
                           Row{"\x80", "\x7F", false, false}, Row{"ABD", "ABC", false, false}}) {
        StringProgram program;
        const String a = k(program.definition, row.a), b = k(program.definition, row.b);
        basic::StringOrder order;
        int depth = -1;
        EXPECT_EQ(program.run([&](basic::Basic& m) {
            order = basic::compare_strings(m, a, b);
            depth = strings_test::string_depth(m);
        }), 0);
        EXPECT_EQ(order.equal, row.equal) << row.a << " vs " << row.b;
        EXPECT_EQ(order.below, row.below) << row.a << " vs " << row.b;
        EXPECT_EQ(depth, 0) << "both operands popped";
    }
}

TEST(StringFunctions, InstrFromAStart) {
    struct Row {
        std::string a, b;
        std::int16_t from;
        // A position is never negative, so one number can hold either outcome: -5 is error 5.
        int expected;  // or -error
    };
    // An empty b is found at the start position itself while that lies within a: in ABC from 3
    // gives 3, but from 4 gives 0. The search for BC in ABCABC from 3 passes over the match at 2
    // and reports 5, counted from the beginning of a and not from the start position.
    for (const Row& row : {Row{"ABC", "", 5, 0}, Row{"ABC", "", 3, 3}, Row{"ABC", "", 4, 0}, Row{"AAB", "AB", 1, 2},
                           Row{"ABCABC", "BC", 3, 5}, Row{"ABC", "BC", 3, 0}, Row{"ABC", "ABCD", 1, 0},
                           Row{"", "", 1, 0}, Row{"ABC", "D", 1, 0}, Row{"ABAB", "ABAB", 1, 1},
                           Row{"ABC", "A", 0, -5}, Row{"ABC", "A", -3, -5}}) {
        StringProgram program;
        const String a = k(program.definition, row.a), b = k(program.definition, row.b);
        int got = -1;
        const int error = program.run([&](basic::Basic& m) { got = basic::instr(m, row.from, a, b); });
        EXPECT_EQ(error ? -error : got, row.expected) << row.a << " " << row.b << " from " << row.from;
    }
    StringProgram program;
    const String a = k(program.definition, "XXAB"), b = k(program.definition, "AB");
    int got = -1;
    // The return value can be ignored here, as got would still be -1 after an error.
    program.run([&](basic::Basic& m) { got = basic::instr(m, a, b); });
    EXPECT_EQ(got, 3) << "64h searches from 1";
}

TEST(StringFunctions, AscCviLenAndTheirLengthChecks) {
    struct Row {
        const char* name;
        std::int16_t (*function)(basic::Basic&, const String&);
        std::string x;
        int expected;  // or -error
    };
    // ASC reads its character unsigned, so FFh is 255. CVI takes the low byte first and ignores
    // what follows the second: 34h 12h gives 1234h, while a single byte is error 5. LEN accepts
    // the empty string that ASC refuses.
    for (const Row& row : {Row{"ASC", basic::asc, "A", 65}, Row{"ASC", basic::asc, "\xFF", 255},
                           Row{"ASC", basic::asc, "", -5}, Row{"CVI", basic::cvi, "\x34\x12Z", 0x1234},
                           Row{"CVI", basic::cvi, "\xFF\xFF", -1}, Row{"CVI", basic::cvi, "\x34", -5},
                           Row{"LEN", basic::len, "", 0}, Row{"LEN", basic::len, "HELLO", 5}}) {
        StringProgram program;
        const String x = k(program.definition, row.x);
        int got = 0, depth = -1;
        const int error = program.run([&](basic::Basic& m) {
            got = row.function(m, x);
            depth = strings_test::string_depth(m);
        });
        EXPECT_EQ(error ? -error : got, row.expected) << row.name << " of a " << row.x.size() << "-character string";
        // On an error the depth was never measured and is still -1.
        if (!error) {
            EXPECT_EQ(depth, 0) << row.name;
        }
    }
}

TEST(StringFunctions, ConcatenationStopsBelow32768Characters) {
    // 16384 + 16384 is 32768, one more than a length can be. 16384 + 16383 is 32767 and passes
    // that check, but the operands with their 8 extra bytes each take 32783 of the 65520 bytes,
    // which leaves 32737 where the result needs 32775.
    for (const std::int16_t second : {16384, 16383}) {
        StringProgram program;
        const String a = basic::string_of(16384, k(program.definition, "A"));
        const String b = basic::string_of(second, k(program.definition, "B"));
        const basic::StringVar va = basic::string_variable(program.definition);
        const basic::StringVar vb = basic::string_variable(program.definition);
        std::uint16_t segment = 0;
        std::vector<std::uint8_t> before(0x10000), after(0x10000);
        const int error = program.run([&](basic::Basic& m) {
            basic::let(m, va, a);
            basic::let(m, vb, b);
            segment = m.word(wa::string_seg);
            // The copy is taken once both operands are stored, so that only the failing statement
            // lies between the two pictures of the segment.
            m.memory().read_block(segment, 0, before);
            // Both operands are variables and are pushed as references. Constants would be copied
            // into the string space first and change it before the error.
            basic::let(m, va, String(va) + String(vb));
        });
        // This is read after the run, because the error leaves the program before a later line in
        // it could do so.
        program.palmtop.machine->memory().read_block(segment, 0, after);
        if (second == 16384) {
            EXPECT_EQ(error, 15) << "16384 + 16384";
            EXPECT_EQ(after, before) << "the length is checked before anything changes";
        } else {
            // The limit lets 32767 through; the one segment cannot hold both operands and the result.
            EXPECT_EQ(error, 14) << "16384 + 16383";
            EXPECT_EQ(after, before) << "no room changes nothing";
        }
    }
}

// Assignment, release and the fixed-field statements: what they do to
// variables, bodies and the free count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/strings/string_stack.hpp"
#include "string_program.hpp"

using basic::String;
using strings_test::StringProgram;
namespace wa = runtime::work_area;

namespace {
// The first two words of the string segment: the free count at offset 0 and the top at offset 2.
struct Space {
    std::uint16_t free_count = 0, top = 0;
};
// Looks up the string segment through the work area on each call, so the result is a snapshot; a
// test takes one before and one after a statement and compares them.
Space space(basic::Basic& b) {
    const std::uint16_t s = b.word(wa::string_seg);
    return {b.memory().read16(s, 0), b.memory().read16(s, 2)};
}
// A string variable is a two-word descriptor in the data segment: the length word at its offset,
// the body's offset in the string segment two bytes further on.
runtime::StringDescriptor descriptor(basic::Basic& b, basic::StringVar v) {
    return {b.word(v.offset), b.word(std::uint16_t(v.offset + 2))};
}
}  // namespace

TEST(StringStatements, AssigningATemporaryHandsOverItsBodyAndAReferenceIsCopied) {
    StringProgram program;
    const auto a = basic::string_variable(program.definition), c = basic::string_variable(program.definition);
    const basic::StringConst hello = basic::string_constant(program.definition, "HELLO");
    EXPECT_EQ(program.run([&](basic::Basic& b) {
        const Space empty = space(b);
        // The counts below are exact, so they hold only when no other string has been allocated in
        // this run.
        EXPECT_EQ(empty.free_count, 65520);
        basic::let(b, a, hello);
        const Space after_temporary = space(b);
        // A block costs its characters plus 8 bytes: 5 + 8 = 13 for HELLO. A second copy for the
        // variable would have cost 26.
        EXPECT_EQ(after_temporary.free_count, 65520 - 13) << "the constant's copy, handed over";
        // The first block starts at 0x10 and its body lies six bytes in, hence 0x16.
        EXPECT_EQ(descriptor(b, a), (runtime::StringDescriptor{5, 0x16}));

        basic::let(b, c, a);
        EXPECT_EQ(space(b).free_count, 65520 - 26) << "a reference is copied";
        EXPECT_EQ(basic::text(b, c), "HELLO");
        // Equal text is not enough here: two descriptors sharing one body would also read HELLO,
        // so the offsets must differ.
        EXPECT_NE(descriptor(b, c).offset, descriptor(b, a).offset);

        // a$ = a$: copied first, then the old body released
        const std::uint16_t old_body = descriptor(b, a).offset;
        // The new copy is made while the old body still exists, so three blocks of 13 bytes have
        // been taken by then: 65520 - 39. The old one lies below the body of c$, so freeing it
        // gives nothing back to the count.
        basic::let(b, a, a);
        EXPECT_NE(descriptor(b, a).offset, old_body);
        EXPECT_EQ(basic::text(b, a), "HELLO");
        EXPECT_EQ(space(b).free_count, 65520 - 39) << "the old body is a free block now, not at the top";
        // The word six bytes before a body holds its length, with bit 0x8000 set while the block
        // is in use. A plain 5 therefore means free, and 0x8005 further down means still owned.
        EXPECT_EQ(b.memory().read16(b.word(wa::string_seg), std::uint16_t(old_body - 6)), 5) << "marked free";

        // pushing a variable and popping it again leaves its body alone
        const auto before = descriptor(b, c);
        // LEN pushes c$ as a reference. If the pop released it like a temporary, the descriptor
        // might still look right, so the block's own mark and the text are checked too.
        EXPECT_EQ(basic::len(b, c), 5);
        EXPECT_EQ(descriptor(b, c), before);
        EXPECT_EQ(b.memory().read16(b.word(wa::string_seg), std::uint16_t(before.offset - 6)), 0x8005);
        EXPECT_EQ(basic::text(b, c), "HELLO");
    }), 0);
}

TEST(StringStatements, FreeStringVarReleasesAnOwnedBodyAndLeavesAFieldBufferAlone) {
    StringProgram program;
    const auto a = basic::string_variable(program.definition), field = basic::string_variable(program.definition);
    const basic::StringConst text = basic::string_constant(program.definition, "RECORD");
    EXPECT_EQ(program.run([&](basic::Basic& b) {
        basic::let(b, a, text);
        const runtime::StringDescriptor body = descriptor(b, a);
        // A FIELD variable: the same characters, flagged as not owned.
        b.set_word(field.offset, std::uint16_t(body.length_word | 0x8000));
        // Both variables now point at the same body, but only a$ owns it. Releasing the field
        // first shows whether the flag is respected.
        b.set_word(std::uint16_t(field.offset + 2), body.offset);
        b.regs().si = field.offset;
        // Service 45h takes the address of the descriptor in SI. The block word stays 0x8006, in
        // use with length 6, because the field's flag keeps the body from being freed.
        b.call(0x45);
        EXPECT_EQ(b.memory().read16(b.word(wa::string_seg), std::uint16_t(body.offset - 6)), 0x8006);
        EXPECT_EQ(descriptor(b, field).offset, body.offset) << "45h leaves the descriptor to the caller";
        b.regs().si = a.offset;
        b.call(0x45);
        // With the owner released the segment is empty again, and the top is back at 0x10, where
        // the first block began.
        EXPECT_EQ(space(b).top, 0x10) << "the only block went back";
    }), 0);
}

TEST(StringStatements, LsetRsetAndMidWriteIntoTheExistingBody) {
    // One statement on one variable: its text before, the string assigned into it, and the result.
    // The start and count of MID$ sit inside the lambda, so LSET, RSET and MID$ share one
    // signature.
    struct Row {
        const char* name;
        std::string variable, value;
        std::function<void(basic::Basic&, basic::StringVar, const String&)> statement;
        int error;
        // Compared only when error is 0; the rows that expect an error leave it empty.
        std::string expected;
    };
    using basic::Basic;
    using basic::StringVar;
    // The text is cut or padded to fit the variable. MID$ 4 with XYZ has room for two characters
    // in ABCDE and gives ABCXY; a start past the end changes nothing, while a start of 0 or a
    // negative count is error 5.
    const std::vector<Row> rows = {
        {"LSET long", "XYZ", "ABCDE", [](Basic& b, StringVar v, const String& x) { basic::lset(b, v, x); }, 0, "ABC"},
        {"LSET short", "WXYZ", "AB", [](Basic& b, StringVar v, const String& x) { basic::lset(b, v, x); }, 0, "AB  "},
        {"RSET short", "WXYZ", "AB", [](Basic& b, StringVar v, const String& x) { basic::rset(b, v, x); }, 0, "  AB"},
        {"RSET long", "WXYZ", "ABCDE", [](Basic& b, StringVar v, const String& x) { basic::rset(b, v, x); }, 0, "ABCD"},
        {"MID$ 2", "ABCDE", "XY", [](Basic& b, StringVar v, const String& x) { basic::mid_assign(b, v, 2, x); }, 0, "AXYDE"},
        {"MID$ 4", "ABCDE", "XYZ", [](Basic& b, StringVar v, const String& x) { basic::mid_assign(b, v, 4, x); }, 0, "ABCXY"},
        {"MID$ 6", "ABCDE", "X", [](Basic& b, StringVar v, const String& x) { basic::mid_assign(b, v, 6, x); }, 0, "ABCDE"},
        {"MID$ 9", "ABCDE", "X", [](Basic& b, StringVar v, const String& x) { basic::mid_assign(b, v, 9, x); }, 0, "ABCDE"},
        {"MID$ 0", "ABCDE", "X", [](Basic& b, StringVar v, const String& x) { basic::mid_assign(b, v, 0, x); }, 5, ""},
        {"MID$ 2,1", "ABCDE", "XYZ", [](Basic& b, StringVar v, const String& x) { basic::mid_assign(b, v, 2, 1, x); }, 0, "AXCDE"},
        {"MID$ 2,0", "ABCDE", "XYZ", [](Basic& b, StringVar v, const String& x) { basic::mid_assign(b, v, 2, 0, x); }, 0, "ABCDE"},
        {"MID$ 1,-1", "ABCDE", "X", [](Basic& b, StringVar v, const String& x) { basic::mid_assign(b, v, 1, -1, x); }, 5, ""},
        {"MID$ 0,-1", "ABCDE", "X", [](Basic& b, StringVar v, const String& x) { basic::mid_assign(b, v, 0, -1, x); }, 5, ""},
    };
    for (const Row& row : rows) {
        // A fresh program per row, so one row's error or leftover strings can't affect the next.
        StringProgram program;
        const auto v = basic::string_variable(program.definition);
        const basic::StringConst initial = basic::string_constant(program.definition, row.variable);
        const String value = basic::string_constant(program.definition, row.value);
        std::string got;
        const int error = program.run([&](basic::Basic& b) {
            basic::let(b, v, initial);
            const runtime::StringDescriptor before = descriptor(b, v);
            // Taken after the initial assignment, so the variable's own block is already counted
            // and any difference comes from the statement under test.
            const Space space_before = space(b);
            row.statement(b, v, value);
            EXPECT_EQ(descriptor(b, v), before) << row.name << ": same length, same place";
            EXPECT_EQ(space(b).free_count, space_before.free_count) << row.name << ": x$ released, nothing allocated";
            // An entry left on the string stack would show here even where the free count happens
            // to agree.
            EXPECT_EQ(strings_test::string_depth(b), 0) << row.name;
            got = basic::text(b, v);
        });
        EXPECT_EQ(error, row.error) << row.name;
        if (row.error == 0) {
            EXPECT_EQ(got, row.expected) << row.name;
        }
    }
}

TEST(StringStatements, RsetFromAPartOfItselfAndPushingTheScratchString) {
    StringProgram program;
    const auto v = basic::string_variable(program.definition), w = basic::string_variable(program.definition);
    const basic::StringConst initial = basic::string_constant(program.definition, "ABCD");
    EXPECT_EQ(program.run([&](basic::Basic& b) {
        basic::let(b, v, initial);
        // The source is the first half of the target itself. AB has to be read before the padding
        // goes in, or the two leading blanks would overwrite it and the result would be four
        // blanks.
        basic::rset(b, v, basic::left(v, 2));
        EXPECT_EQ(basic::text(b, v), "  AB");
        // The scratch string is a length byte followed by its characters, here 3 and then xyz.
        b.set_byte(wa::scratch, 3);
        for (int i = 0; i < 3; ++i) b.set_byte(std::uint16_t(wa::scratch + 1 + i), std::uint8_t('x' + i));
        basic::let(b, w, String::scratch());
        EXPECT_EQ(basic::text(b, w), "xyz");
        EXPECT_FALSE(descriptor(b, w).is_reference()) << "23h pushes a temporary copy";
    }), 0);
}

TEST(StringStatements, UsingFormatKeepsATemporaryAndCopiesAReference) {
    StringProgram program;
    const auto f = basic::string_variable(program.definition);
    const basic::StringConst format = basic::string_constant(program.definition, "##.#");
    EXPECT_EQ(program.run([&](basic::Basic& b) {
        basic::using_format(b, format);
        EXPECT_EQ(b.word(wa::using_start), 0x16) << "the constant's copy is the format";
        // The end is one past the last character: four characters from 0x16 give 0x1A.
        EXPECT_EQ(b.word(wa::using_end), 0x16 + 4);
        EXPECT_EQ(b.word(wa::using_pos), 0);
        basic::let(b, f, format);
        const std::uint16_t variable_body = descriptor(b, f).offset;
        // A nonzero position, so that the 0 expected after the next call proves a reset and not a
        // value left from before.
        b.set_word(wa::using_pos, 3);
        basic::using_format(b, f);
        EXPECT_NE(b.word(wa::using_start), variable_body) << "a reference is copied";
        EXPECT_EQ(b.word(wa::using_pos), 0);
        // The first format's block began at 0x10. Its word is now a plain 4, without the in-use
        // bit, so replacing a format doesn't leak the old one.
        EXPECT_EQ(b.memory().read16(b.word(wa::string_seg), 0x10), 4) << "the previous format was released";
        b.call(0x05);
        EXPECT_EQ(b.word(wa::using_start), 0) << "CLEAR discards the format with every other body";
    }), 0);
}

// The string stack: 32 entries, then error 16; an empty or broken stack is
// damaged bookkeeping; the error path's release of every temporary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "allocator_model.hpp"
#include "runtime/strings/string_space.hpp"
#include "runtime/strings/string_stack.hpp"
#include "string_program.hpp"

using basic::String;
using strings_test::StringProgram;
namespace wa = runtime::work_area;

TEST(StringStack, ThirtyTwoEntriesFitAndTheThirtyThirdIsError16) {
    StringProgram program;
    const String x = basic::string_constant(program.definition, "X");
    std::vector<std::uint8_t> reals_before(0x48), reals_after(0x48);
    std::uint16_t ds = 0, sp_at_full = 0;
    const int error = program.run([&](basic::Basic& b) {
        ds = b.regs().ds;
        b.memory().read_block(ds, wa::real_stack, reals_before);
        for (int k = 0; k < runtime::string_stack_entries; ++k) x.push(b);
        EXPECT_EQ(strings_test::string_depth(b), 32);
        sp_at_full = b.word(wa::string_sp);
        x.push(b);
    });
    EXPECT_EQ(error, 16);
    auto& memory = program.palmtop.machine->memory();
    memory.read_block(ds, wa::real_stack, reals_after);
    EXPECT_EQ(reals_after, reals_before) << "the real-number stack below is untouched";
    EXPECT_EQ(sp_at_full, wa::string_stack_bottom);
    EXPECT_EQ(memory.read16(ds, wa::string_sp), wa::string_stack_bottom) << "still 32 entries";
}

TEST(StringStack, AnEmptyOrBrokenStackIsDamagedBookkeeping) {
    struct Row {
        const char* name;
        std::uint16_t string_sp;
    };
    for (const Row row : {Row{"empty", 0x0318}, Row{"above the base", 0x031C}, Row{"odd", 0x0301},
                          Row{"below the room", 0x0294}, Row{"far away", 0x1234}}) {
        StringProgram program;
        const int error = program.run([&](basic::Basic& b) {
            b.set_word(wa::string_sp, row.string_sp);
            b.call(0x67);  // LEN of whatever is there
        });
        EXPECT_EQ(error, 242) << row.name;
    }
    StringProgram program;
    const String x = basic::string_constant(program.definition, "X");
    EXPECT_EQ(program.run([&](basic::Basic& b) {
        x.push(b);
        b.call(0x09);  // a comparison needs two
    }), 242);
}

TEST(StringStack, ReleaseAllTemporariesEmptiesTheStackAndLeavesReferences) {
    StringProgram program;
    const auto v = basic::string_variable(program.definition);
    const basic::StringConst text = basic::string_constant(program.definition, "KEEP");
    runtime::Runtime& library = program.palmtop.library.runtime();
    EXPECT_EQ(program.run([&](basic::Basic& b) {
        basic::let(b, v, text);
        const std::uint16_t top_with_variable = b.memory().read16(b.word(wa::string_seg), 2);
        String(text).push(b);
        String(v).push(b);
        basic::left(text, 2).push(b);
        EXPECT_EQ(runtime::release_all_temporaries(library), 0);
        EXPECT_EQ(strings_test::string_depth(b), 0);
        EXPECT_EQ(b.memory().read16(b.word(wa::string_seg), 2), top_with_variable) << "the temporaries went";
        EXPECT_EQ(basic::text(b, v), "KEEP");

        // A temporary whose body is gone already: the failure is answered, the stack emptied anyway.
        String(text).push(b);
        const std::uint16_t body = b.word(std::uint16_t(b.word(wa::string_sp) + 2));
        String(text).push(b);
        b.set_word(std::uint16_t(b.word(wa::string_sp) + 2), body);
        EXPECT_EQ(runtime::release_all_temporaries(library), 242);
        EXPECT_EQ(strings_test::string_depth(b), 0);
    }), 0);
}

TEST(StringStack, TheStackApiForOtherSubsystems) {
    StringProgram program;
    runtime::Runtime& library = program.palmtop.library.runtime();
    EXPECT_EQ(program.run([&](basic::Basic& b) {
        const std::uint8_t hello[] = {'H', 'I', 0xE1};
        runtime::push_new_string(library, hello);
        EXPECT_EQ(strings_test::string_depth(b), 1);
        EXPECT_EQ(runtime::string_entry(library).length_word, 3) << "a temporary";
        EXPECT_EQ(runtime::pop_string(library), std::vector<std::uint8_t>(std::begin(hello), std::end(hello)));
        EXPECT_EQ(strings_test::string_depth(b), 0);
        EXPECT_EQ(b.memory().read16(b.word(wa::string_seg), 2), 0x10) << "and released";
    }), 0);
}

// Popping two entries at once leaves what two single pops leave: the same
// entries gone, the same bodies released, the same error where one fails.
TEST(StringStack, TwoPopsAtOnceAreTwoPopsInARow) {
    struct Row {
        const char* name;
        bool first_is_variable, second_is_variable;
        int pushed;          // entries on the stack
        bool damage_second;  // the lower entry's body marked free already
    };
    const Row rows[] = {
        {"two temporaries", false, false, 2, false},
        {"a variable on top", true, false, 2, false},
        {"a variable below", false, true, 2, false},
        {"only one entry", false, false, 1, false},
        {"the lower body already free", false, false, 2, true},
        {"three entries, two popped", false, false, 3, false},
    };
    struct Outcome {
        int error = 0;
        std::vector<std::uint8_t> work_area, string_space;
    };
    for (const Row& row : rows) {
        Outcome outcomes[2];
        for (int at_once = 0; at_once < 2; ++at_once) {
            StringProgram program;
            const basic::StringVar var = basic::string_variable(program.definition);
            const String hello = basic::string_constant(program.definition, "HELLO"),
                         world = basic::string_constant(program.definition, "WORLD!");
            runtime::Runtime& library = program.palmtop.library.runtime();
            std::uint16_t data_seg = 0, string_seg = 0;
            Outcome& outcome = outcomes[at_once];
            const auto keep_memory = [&] {
                auto& memory = program.palmtop.machine->memory();
                outcome.work_area.resize(0x400);
                memory.read_block(data_seg, 0, outcome.work_area);
                outcome.string_space.resize(0x10000);
                memory.read_block(string_seg, 0, outcome.string_space);
            };
            // Called from the program's body rather than a service, a failing
            // pop leaves the program by its raise; the memory is kept there.
            try {
              outcome.error = program.run([&](basic::Basic& b) {
                data_seg = b.regs().ds;
                string_seg = b.word(wa::string_seg);
                basic::let(b, var, String(world));
                if (row.pushed > 2) hello.push(b);
                (row.second_is_variable ? String(var) : world).push(b);
                if (row.pushed > 1) (row.first_is_variable ? String(var) : hello).push(b);
                if (row.damage_second) {
                    const std::uint16_t body = b.word(std::uint16_t(b.word(wa::string_sp) + 4 + 2));
                    b.memory().write16(string_seg, std::uint16_t(body - 6), 6);
                }
                try {
                    if (at_once == 1) {
                        runtime::pop_release_operands(library);
                    } else {
                        runtime::pop_release(library);
                        runtime::pop_release(library);
                    }
                } catch (...) {
                    keep_memory();
                    outcome.error = -1;
                    throw;
                }
                keep_memory();
              });
            } catch (...) {
                EXPECT_EQ(outcome.error, -1) << row.name << ": only the pops fail";
            }
        }
        EXPECT_EQ(outcomes[1].error, outcomes[0].error) << row.name;
        EXPECT_TRUE(outcomes[1].work_area == outcomes[0].work_area) << row.name;
        EXPECT_TRUE(outcomes[1].string_space == outcomes[0].string_space) << row.name;
    }
}

// A new string whose body crosses the end of memory wraps to address 0,
// and lands where the same string lands in a space lower down; so do the
// bodies a concatenation and RIGHT$ copy there.
TEST(StringStack, NewStringsWrapAtTheEndOfMemoryAsTheyLieElsewhere) {
    const std::uint16_t segments[] = {0x5000, 0xFFFE};  // at FFFE0h the first body starts 10 bytes before the end
    const std::string text = "HELLO, WORLD";
    std::vector<std::vector<std::uint8_t>> spaces;
    for (const std::uint16_t segment : segments) {
        StringProgram program;
        runtime::Runtime& library = program.palmtop.library.runtime();
        const auto push = [&](const std::string& characters) {
            runtime::push_new_string(library, {reinterpret_cast<const std::uint8_t*>(characters.data()), characters.size()});
        };
        const auto bytes = [](const std::string& characters) {
            return std::vector<std::uint8_t>(characters.begin(), characters.end());
        };
        EXPECT_EQ(program.run([&](basic::Basic& b) {
            auto& memory = b.memory();
            const std::uint16_t own_segment = b.word(wa::string_seg), own_size = b.word(wa::string_space_size);
            strings_test::write_empty_header(memory, segment, 0x800);
            b.set_word(wa::string_seg, segment);
            b.set_word(wa::string_space_size, 0x800);
            push(text);
            EXPECT_EQ(runtime::string_entry(library).length_word, text.size());
            EXPECT_EQ(runtime::string_bytes(library, runtime::string_entry(library)), bytes(text));
            push("!?");
            b.call(0x0D);  // + "!?"
            EXPECT_EQ(runtime::string_bytes(library, runtime::string_entry(library)), bytes(text + "!?"));
            b.regs().ax = 9;
            b.call(0x87);  // RIGHT$(, 9)
            // the header, the sentinel and the blocks up to the top
            std::vector<std::uint8_t> space(memory.read16(segment, 2));
            memory.read_block(segment, 0, space);
            spaces.push_back(space);
            EXPECT_EQ(runtime::pop_string(library), bytes(", WORLD!?"));
            b.set_word(wa::string_seg, own_segment);
            b.set_word(wa::string_space_size, own_size);
        }), 0);
    }
    ASSERT_EQ(spaces.size(), 2u);
    EXPECT_EQ(spaces[0], spaces[1]);
}

// Characters are copied one after another from the first: a target that
// overlaps the source above it repeats the leading bytes, as on the palmtop,
// and a range at the segment's end wraps to its start.
TEST(StringStack, CopiedCharactersGoOneAfterAnother) {
    const struct {
        std::uint16_t from, to, count;
        std::vector<std::uint8_t> at_target;
    } cases[] = {
        {0x8000, 0x9000, 4, {'a', 'b', 'c', 'd'}},       // apart
        {0x8000, 0x8002, 4, {'a', 'b', 'a', 'b'}},       // overlapping, above the source
        {0x8002, 0x8000, 4, {'c', 'd', 'e', 'f'}},       // overlapping, below the source
        {0x8000, 0x8000, 3, {'a', 'b', 'c'}},            // onto itself
        {0x8000, 0xFFFE, 4, {'a', 'b', 'c', 'd'}},       // a target that wraps
        {0xFFFE, 0x8000, 4, {'y', 'z', 'a', 'b'}},       // a source that wraps
    };
    for (const auto& c : cases) {
        StringProgram program;
        runtime::Runtime& library = program.palmtop.library.runtime();
        EXPECT_EQ(program.run([&](basic::Basic& b) {
            auto& memory = b.memory();
            const std::uint16_t segment = b.word(wa::string_seg);
            // "yz" at the segment's end, "ab" at its start (the string space's header, put back below)
            const std::uint16_t header = memory.read16(segment, 0);
            const char text[] = "yzabcdefgh";
            for (unsigned k = 0; k < 4; ++k) memory.write8(segment, std::uint16_t(0xFFFE + k), std::uint8_t(text[k]));
            for (unsigned k = 0; k < 8; ++k) memory.write8(segment, std::uint16_t(0x8000 + k), std::uint8_t(text[k + 2]));
            runtime::string_space(library).copy_characters(c.from, c.to, c.count);
            std::vector<std::uint8_t> target(c.count);
            for (unsigned k = 0; k < c.count; ++k) target[k] = memory.read8(segment, std::uint16_t(c.to + k));
            EXPECT_EQ(target, c.at_target) << std::hex << c.from << " to " << c.to;
            memory.write16(segment, 0, header);
        }), 0);
    }
}

// Chaining: a program started by run_program takes the place of the one
// that called it.  One chain starter, installed by the first program,
// starts every later one, so the programs do not nest.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "basic/strings.hpp"
#include "installer/ktrun_image.hpp"
#include "platform/devices/card_slot.hpp"
#include "platform/devices/memory_card.hpp"
#include "platform/dos/dos.hpp"
#include "runtime/dispatch/chain_starter.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "support/palmtop.hpp"

using test_support::Palmtop;
namespace cs = runtime::chain_starter;

namespace {
// What a program of the chain saw at its start.
struct Seen {
    // These are copied while the program runs, because the chain goes on to reuse the same memory
    // and chain starter for the next program.
    std::uint16_t psp = 0, parent = 0, chain_starter = 0, first_run = 0, exec_function = 0;
    std::string name;
    std::map<std::uint16_t, std::uint16_t> blocks_by_owner;  // paragraphs owned by each PSP
};

// Has to be called before chain_to, which does not come back. The chain starter is found through
// the segment of vector 63h, so this works for a program that did not install it.
Seen look(basic::Basic& b) {
    Seen seen;
    auto& memory = b.memory();
    seen.psp = b.word(runtime::work_area::psp_seg);
    seen.parent = memory.read16(seen.psp, platform::psp::parent_psp);
    const platform::FarPtr vector = b.machine().vector(0x63);
    seen.chain_starter = vector.segment;
    seen.first_run = memory.read16(vector.segment, cs::first_run);
    seen.exec_function = memory.read8(vector.segment, cs::exec_function);
    // The name in the chain starter ends with a zero byte.
    for (std::uint16_t k = 0; memory.read8(vector.segment, std::uint16_t(cs::name + k)) != 0; ++k)
        seen.name += char(memory.read8(vector.segment, std::uint16_t(cs::name + k)));
    auto& arena = b.machine().dos().arena();
    // Walks the DOS memory blocks. Each has a one-paragraph header with the owner's PSP at offset
    // 1 (0 for a free block) and the size in paragraphs at offset 3; the block marked 'Z' is the
    // last. The next header lies at mcb + 1 + size: a block at 1000h of 20h paragraphs is followed
    // by one at 1021h.
    for (std::uint16_t mcb = arena.first_mcb_seg();;) {
        const std::uint16_t owner = memory.read16(mcb, 1), size = memory.read16(mcb, 3);
        // Adds up the sizes, so an owner with several blocks has one entry with their sum.
        if (owner != 0) seen.blocks_by_owner[owner] = std::uint16_t(seen.blocks_by_owner[owner] + size);
        if (memory.read8(mcb, 0) == 'Z') break;
        mcb = std::uint16_t(mcb + 1 + size);
    }
    return seen;
}

void chain_to(basic::Basic& b, basic::StringConst name) {
    // Service 17h takes the program name from the string stack, so the push must come first.
    // Control does not return from the call; getting past it is the failure reported below.
    basic::String(name).push(b);
    b.call(0x17);
    ADD_FAILURE() << "run_program returned";
}
}  // namespace

TEST(RunProgram, AChainOfProgramsRunsOneAfterTheOtherFromOneChainStarter) {
    Palmtop palmtop;
    const platform::FarPtr vector_63_before = palmtop.machine->vector(0x63);
    std::uint16_t first_psp = 0, first_chain_seg = 0;
    Seen second, third;

    basic::ProgramDefinition first_definition("FIRST.COM");
    // Given without an extension and in lower case; the chain starter is later expected to hold
    // SECOND.
    const basic::StringConst second_name = basic::string_constant(first_definition, "second");
    // The program bodies capture local variables by reference and run later, inside palmtop.run,
    // so the definitions, names and results must live until the chain has ended.
    palmtop.programs.add(first_definition, [&](basic::Basic& b) {
        first_psp = b.word(runtime::work_area::psp_seg);
        first_chain_seg = b.word(runtime::work_area::chain_seg);
        chain_to(b, second_name);
    });
    basic::ProgramDefinition second_definition("SECOND");
    const basic::StringConst third_name = basic::string_constant(second_definition, "Third.Run");
    palmtop.programs.add(second_definition, [&](basic::Basic& b) {
        second = look(b);
        chain_to(b, third_name);
    });
    basic::ProgramDefinition third_definition("THIRD.RUN");
    const basic::StringConst end7 = basic::string_constant(third_definition, "end7.com");
    palmtop.programs.add(third_definition, [&](basic::Basic& b) {
        third = look(b);
        chain_to(b, end7);
    });
    // The last program is no BASIC program: mov ax,4C07h; int 21h.
    palmtop.machine->dos().add_builtin_file("END7.COM", {0xB8, 0x07, 0x4C, 0xCD, 0x21});

    palmtop.run("KTRUN");
    // The memory and vectors to compare with are taken after the KTRUN run, so that what this run
    // leaves behind does not count as a leak of the chain.
    const std::uint16_t largest_before = palmtop.machine->dos().arena().largest_free();
    std::vector<platform::FarPtr> library_vectors_before;
    // Divide error, overflow, Ctrl-Break and critical error: the interrupts the chain must hand
    // back as it found them.
    for (std::uint8_t n : {0x00, 0x04, 0x23, 0x24}) library_vectors_before.push_back(palmtop.machine->vector(n));

    EXPECT_EQ(palmtop.run("FIRST"), 7) << "the chain ends with the code of its last program";

    EXPECT_EQ(second.chain_starter, first_chain_seg) << "installed where the first program said";
    // A PSP is 256 bytes, or 10h paragraphs, so the chain starter lies directly behind the first
    // program's PSP.
    EXPECT_EQ(first_chain_seg, first_psp + 0x10);
    EXPECT_EQ(second.first_run, 0xFFFF) << "just installed";
    EXPECT_EQ(second.name, "SECOND") << "upper-cased";
    EXPECT_EQ(second.exec_function, 0x00);
    // The first program is the parent of the second and, further down, of the third as well. Had
    // the programs nested, the third would have the second as its parent.
    EXPECT_EQ(second.parent, first_psp);
    EXPECT_EQ(second.blocks_by_owner[first_psp], cs::kept_paragraphs)
        << "the first program keeps its PSP and the chain starter";

    EXPECT_EQ(third.chain_starter, first_chain_seg) << "reused";
    EXPECT_EQ(third.first_run, 0);
    EXPECT_EQ(third.name, "THIRD.RUN");
    EXPECT_EQ(third.exec_function, 0x80) << "a name ending in RUN";
    EXPECT_EQ(third.parent, first_psp) << "started by the first program's chain starter, not inside the second";
    EXPECT_EQ(third.psp, second.psp) << "loaded where the second program's memory was given back";
    // The map has one entry for each owner, so equal sizes mean that no further owner was left in
    // memory when the third program started.
    EXPECT_EQ(third.blocks_by_owner.size(), second.blocks_by_owner.size()) << "no block of the second is left";
    EXPECT_EQ(third.blocks_by_owner[first_psp], cs::kept_paragraphs);

    EXPECT_EQ(palmtop.machine->vector(0x63), vector_63_before) << "vector 63h given back";
    EXPECT_EQ(palmtop.machine->dos().arena().largest_free(), largest_before) << "every block given back";
    // Turns the index back into the vector number; the order must match the list the loop above
    // saved.
    for (std::size_t k = 0; k < library_vectors_before.size(); ++k)
        EXPECT_EQ(palmtop.machine->vector(std::uint8_t(k == 0 ? 0x00 : k == 1 ? 0x04 : k == 2 ? 0x23 : 0x24)),
                  library_vectors_before[k]);
}

TEST(RunProgram, AProgramThatCannotBeStartedEndsTheChainWithTheLastCode) {
    Palmtop palmtop;
    const platform::FarPtr vector_63_before = palmtop.machine->vector(0x63);
    basic::ProgramDefinition definition("LOST.COM");
    const basic::StringConst missing = basic::string_constant(definition, "NOWHERE.COM");
    palmtop.programs.add(definition, [&](basic::Basic& b) { chain_to(b, missing); });
    palmtop.machine->dos().add_builtin_file("END7.COM", {0xB8, 0x07, 0x4C, 0xCD, 0x21});
    palmtop.run("KTRUN");
    // Leaves 7 as the last return code. The failed start of NOWHERE.COM ends no program and so
    // sets no new code, and DOS function 4Dh still gives 7.
    palmtop.run("END7");
    EXPECT_EQ(palmtop.run("LOST"), 7) << "4Dh still reports the code of the program that ended before";
    EXPECT_EQ(palmtop.machine->vector(0x63), vector_63_before) << "vector 63h given back";
}

TEST(RunProgram, OnlyAnExtensionRunChoosesExecFunction80h) {
    struct Row {
        const char* name;
        std::uint8_t function;
    };
    // What counts is the text after the last dot of the file name: A.RUN.COM is a COM name, a dot
    // in a directory name does not matter, and RUN without a dot has no extension. Case is
    // ignored.
    for (const Row row : {Row{"X.RUN", 0x80}, Row{"x.run", 0x80}, Row{"A:\\DIR.X\\B.RUN", 0x80}, Row{"A.RUN.COM", 0},
                          Row{"RUN", 0}, Row{"X.RU", 0}, Row{"X.COM", 0}, Row{"", 0}}) {
        // A new machine for each row, so that no row can read the function code an earlier one
        // left.
        Palmtop palmtop;
        basic::ProgramDefinition definition("ONE.COM");
        const basic::StringConst name = basic::string_constant(definition, row.name);
        std::uint16_t h = 0;
        palmtop.programs.add(definition, [&](basic::Basic& b) {
            h = b.word(runtime::work_area::chain_seg);
            chain_to(b, name);
        });
        palmtop.run("KTRUN");
        palmtop.run("ONE");  // nothing of that name exists: the chain just ends
        // Read after the run is over, so the check counts on nothing overwriting that segment
        // between the end of the chain and this line.
        EXPECT_EQ(palmtop.machine->memory().read8(h, cs::exec_function), row.function) << row.name;
    }
}

TEST(RunProgram, ALibraryRunFromTheCardIsNotLeftOnVector62h) {
    platform::MachineConfig config;
    config.card = std::make_shared<platform::MemoryCard>(platform::MemoryCard::formatted(512, 96 * 1024));
    // The library is put on the card and KTRUN is not run beforehand, unlike in the tests above,
    // so starting ONE has to bring it in from there.
    ASSERT_TRUE(config.card->add_file("KTRUN.RUN", installer::ktrun_image()));
    Palmtop palmtop(config);
    basic::ProgramDefinition definition("ONE.COM");
    const basic::StringConst end7 = basic::string_constant(definition, "END7.COM");
    platform::FarPtr vector_62_inside{};
    palmtop.programs.add(definition, [&](basic::Basic& b) {
        // Taken inside the program, while the card is still mapped; by the end of the chain the
        // vector no longer points to the library.
        vector_62_inside = b.machine().vector(0x62);
        chain_to(b, end7);
    });
    palmtop.machine->dos().add_builtin_file("END7.COM", {0xB8, 0x07, 0x4C, 0xCD, 0x21});
    EXPECT_EQ(palmtop.run("ONE"), 7);
    EXPECT_GE(vector_62_inside.segment, 0xC000) << "the library ran in the card window";
    EXPECT_EQ(palmtop.machine->vector(0x62).segment, 0) << "the unmapped library cannot be found any more";
    EXPECT_EQ(palmtop.machine->card_slot().mapping(), platform::CardSlot::nothing_mapped)
        << "the chain starter gave the mapping back before starting the next program";
}

/*
 * Checks the state the library sets up between a program's loader stub and its first instruction,
 * and what the program's end undoes. Test bodies copy registers, work area or vectors out while
 * the program is live, because its memory is given back when it ends; the expectations run
 * afterwards on those copies. KTRUN is started first in each test so that the program's stub finds
 * a resident library. The last test enters a program image by hand at a segment away from its PSP.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/dos/dos.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "support/palmtop.hpp"

using test_support::Palmtop;
namespace wa = runtime::work_area;

namespace {
// What a program body sees of its machine at its first instruction.
struct Seen {
    std::uint16_t ds = 0, ss = 0, sp = 0;
    std::vector<std::uint8_t> work_area;
    std::uint16_t below_stack_top = 0;
};

// The body writes into this function's local `seen`, so the program added here must not be run
// again after the return.
Seen run_and_look(Palmtop& palmtop, basic::ProgramDefinition definition) {
    Seen seen;
    palmtop.programs.add(definition, [&seen](basic::Basic& b) {
        auto& r = b.regs();
        seen.ds = r.ds;
        seen.ss = r.ss;
        seen.sp = r.sp;
        seen.work_area.resize(wa::size);
        b.memory().read_block(r.ds, 0, seen.work_area);
        // The work area's stack_top is an offset in the data segment, so the word just below it is
        // the first one on the stack.
        seen.below_stack_top = b.word(std::uint16_t(b.word(wa::stack_top) - 2));
        b.call(0x15);
    });
    palmtop.run("KTRUN");
    EXPECT_EQ(palmtop.run(definition.file_name()), 0);
    return seen;
}

// Joins two bytes low first: 18h followed by 03h gives 0318h.
std::uint16_t word_at(const Seen& seen, std::uint16_t offset) {
    return std::uint16_t(seen.work_area[offset] | (seen.work_area[offset + 1] << 8));
}
}  // namespace

TEST(ProgramStart, WorkAreaHoldsTheFillPatternAndPointers) {
    Palmtop palmtop;
    basic::ProgramRegions regions;
    // Solves for the stack size that puts the stack top at 1390h, whatever the other regions'
    // defaults are. If those were all 0, the stack would get 1390h - 03D0h = 0FC0h bytes. The
    // fixed numbers further down depend on this total, hence the ASSERT.
    regions.stack_bytes = 0x1390 - (0x03D0 + regions.variables_bytes + regions.initialized_bytes + regions.arrays_bytes);
    basic::ProgramDefinition definition("FILL.COM", regions);
    ASSERT_EQ(definition.header().stack_top, 0x1390);
    const Seen seen = run_and_look(palmtop, definition);

    EXPECT_EQ(seen.ds, seen.ss);
    for (unsigned i = 0; i < 0x10; ++i) EXPECT_EQ(seen.work_area[i], 0x20) << "blank at " << i;
    // screen size and the saved cursor state are set right after the fill
    for (unsigned i = 0x10; i < 0x9E; ++i) {
        // These bytes no longer hold the fill when the body looks; they are checked by value
        // below.
        if (i == wa::screen_cols || i == wa::screen_rows || i == wa::cursor_shape_saved) continue;
        EXPECT_EQ(seen.work_area[i], 0x00) << "zero at " << std::hex << i;
    }
    EXPECT_EQ(seen.work_area[wa::cursor_shape_saved], 2) << "the cursor was shown at the prompt";
    for (unsigned i = 0x9E; i < 0x146; ++i) {
        if (i == wa::def_seg || i == wa::def_seg + 1) continue;
        EXPECT_EQ(seen.work_area[i], 0xFF) << "FFh at " << std::hex << i;
    }
    EXPECT_EQ(word_at(seen, wa::def_seg), 0xFFFF);
    EXPECT_EQ(word_at(seen, wa::current_channel), 0xFFFF);
    EXPECT_EQ(word_at(seen, wa::error_line), 0);
    EXPECT_EQ(seen.work_area[wa::screen_cols], 40);
    EXPECT_EQ(seen.work_area[wa::screen_rows], 8);
    // 1390h bytes are 139h paragraphs, so the string segment begins exactly at the stack top.
    EXPECT_EQ(word_at(seen, wa::string_seg), seen.ds + 0x139);
    // 64 KB is 10000h, one more than a word can hold, so its low 16 bits are 0.
    EXPECT_EQ(word_at(seen, wa::string_space_size), 0) << "64 KB and more free is a 64 KB space, stored as 0";
    // The limit lies 100h bytes above the real bottom, which keeps that much stack in reserve.
    EXPECT_EQ(word_at(seen, wa::stack_limit), definition.header().stack_bottom + 0x100);
    EXPECT_EQ(word_at(seen, wa::card_mapping), 0xFFFF);
    EXPECT_EQ(word_at(seen, wa::string_sp), 0x0318);
    EXPECT_EQ(seen.below_stack_top, 0xCDEF);
    // the stack holds the marker, then the frame of the call made to look
    EXPECT_EQ(seen.sp, 0x1390 - 2);
}

TEST(ProgramStart, EndGivesBackExactlyTheVectorsFoundAtStart) {
    Palmtop palmtop;
    std::vector<platform::FarPtr> before;
    // Read before KTRUN runs, so the final comparison also covers the installer: neither it nor
    // the program may leave these four vectors changed.
    for (std::uint8_t n : {0x00, 0x04, 0x23, 0x24}) before.push_back(palmtop.machine->vector(n));
    basic::ProgramDefinition definition("VECTORS.COM");
    std::vector<platform::FarPtr> during;
    palmtop.programs.add(definition, [&](basic::Basic& b) {
        for (std::uint8_t n : {0x00, 0x04, 0x23, 0x24}) during.push_back(b.machine().vector(n));
        b.call(0x15);
    });
    palmtop.run("KTRUN");
    palmtop.run("VECTORS");
    for (std::size_t k = 0; k < before.size(); ++k) {
        EXPECT_NE(during[k], before[k]) << "library handler installed for vector " << k;
        // Turns the index back into a vector number, so k = 2 means 23h. The order must match the
        // two lists above.
        EXPECT_EQ(palmtop.machine->vector(std::uint8_t(k == 0 ? 0 : k == 1 ? 4 : k == 2 ? 0x23 : 0x24)), before[k]);
    }
}

// A program whose code runs away from its PSP, its file's first byte at
// offset 0 of segment C as in the card window, gets a new data block from
// DOS; here the code lies above the DOS memory, so the block lies below it.
TEST(ProgramStart, CodeAwayFromItsPspRunsOnANewDataBlockBelowIt) {
    platform::MachineConfig config;
    config.memory_end_seg = 0x2000;
    Palmtop palmtop(config);
    palmtop.run("KTRUN");
    // Measured with the library already resident, so its block does not count as a loss when the
    // value is compared at the end.
    const std::uint16_t largest_before = palmtop.machine->dos().arena().largest_free();

    basic::ProgramDefinition definition("INPLACE.COM");
    const std::uint8_t initialized[] = {0x11, 0x22, 0x33};
    const std::uint16_t initialized_at = definition.initialized(initialized);
    // Stays empty if the body is never reached, which the ASSERT below tells apart from a body
    // that saw zeros.
    std::optional<Seen> seen;
    std::vector<std::uint8_t> copied(3);
    palmtop.programs.add(definition, [&](basic::Basic& b) {
        seen = Seen{b.regs().ds, b.regs().ss, b.regs().sp, std::vector<std::uint8_t>(wa::size), 0};
        b.memory().read_block(b.regs().ds, 0, seen->work_area);
        // The start code must have copied the initialized bytes out of the code segment into the
        // new block, at the offset the definition gave out.
        b.memory().read_block(b.regs().ds, initialized_at, copied);
        b.call(0x15);
    });
    const std::vector<std::uint8_t> image = *palmtop.machine->dos().read_file("INPLACE.COM");
    constexpr std::uint16_t code_seg = 0x3010;
    std::uint16_t launcher_psp = 0;
    basic::ProgramDefinition launcher("LAUNCH.COM");
    palmtop.programs.add(launcher, [&](basic::Basic& b) {
        b.memory().write_block(code_seg, 0, image);
        auto& r = b.regs();
        launcher_psp = b.word(wa::psp_seg);
        // DS names the PSP because the code segment cannot: the PSP is not the 10h paragraphs in
        // front of this code.
        r.ds = launcher_psp;
        r.dx = 0xFFFF;
        r.cs = code_seg;
        r.ip = 0;  // the loader stub, which falls through into int 62h, 2Fh
        b.machine().run();
    });

    EXPECT_EQ(palmtop.run("LAUNCH"), 0);
    ASSERT_TRUE(seen) << palmtop.transcript();
    // The PSP takes 10h paragraphs and the next block's DOS memory control block one more: a PSP
    // at 0800h would put the data at 0811h.
    const std::uint16_t block = std::uint16_t(launcher_psp + 0x11);  // behind the PSP, shrunk to 10h paragraphs
    EXPECT_EQ(seen->ds, block);
    EXPECT_EQ(seen->ss, block);
    // The base is set back by 10h so that offsets counted from 0100h still fit: 3000h:0100h is the
    // same byte as 3010h:0000h.
    EXPECT_EQ(word_at(*seen, wa::code_base_seg), code_seg - 0x10);
    // Counted from that base: the start call at 01F5h is a two-byte INT and its service byte, so
    // the header follows at 01F8h.
    EXPECT_EQ(word_at(*seen, wa::header_ptr), 0x01F8);
    EXPECT_EQ(word_at(*seen, wa::psp_seg), launcher_psp);
    EXPECT_EQ(word_at(*seen, wa::chain_seg), block);
    EXPECT_EQ(word_at(*seen, wa::program_block_seg), block);
    EXPECT_EQ(word_at(*seen, wa::memory_end_seg), 0x2000);
    EXPECT_EQ(copied, std::vector<std::uint8_t>(std::begin(initialized), std::end(initialized)));
    // Covers both LAUNCH's own memory and the new data block; one block left behind could split
    // the free space and lower this figure.
    EXPECT_EQ(palmtop.machine->dos().arena().largest_free(), largest_before) << "every block given back";
}

/*
 * Starts small programs whose loader stub must find the KTRUN library, either resident through
 * vector 62h or as KTRUN.RUN on a memory card, before their body may run. The looking program's
 * body records the vector and the saved card mapping in a Seen, so a body that was never reached
 * shows as ran == false. The tests then compare the console text, the vector and the card slot
 * after the program's end. A library on the card is used in place, which is why the mapping must
 * be both changed and given back.
 */
#include <gtest/gtest.h>

#include "installer/ktrun_image.hpp"
#include "platform/devices/card_slot.hpp"
#include "platform/devices/memory_card.hpp"
#include "platform/dos/dos.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "support/palmtop.hpp"

using test_support::Palmtop;
namespace wa = runtime::work_area;

namespace {
// Stays at its defaults when the stub ends the program before the body; the other two fields mean
// something only once ran is true.
struct Seen {
    bool ran = false;
    platform::FarPtr vector62;
    std::uint16_t card_mapping = 0;
};

// The body keeps a reference to `seen`, so that object must outlive each run of LOOK. Service 15h
// ends the program, which is what sets off the clean-up the tests check.
void add_looking_program(Palmtop& palmtop, Seen& seen) {
    palmtop.programs.add(basic::ProgramDefinition("LOOK.COM"), [&seen](basic::Basic& b) {
        seen.ran = true;
        seen.vector62 = b.machine().vector(0x62);
        seen.card_mapping = b.word(wa::card_mapping);
        b.call(0x15);
    });
}

std::shared_ptr<platform::MemoryCard> card_with(std::uint16_t bytes_per_sector, const std::string& name,
                                                const std::string& filler = "README.TXT") {
    auto card = std::make_shared<platform::MemoryCard>(platform::MemoryCard::formatted(bytes_per_sector, 96 * 1024));
    // 300 bytes take 3 sectors of 128 bytes, 2 of 256 or 1 of 512, so the space ahead of the
    // library differs with the geometry.
    const std::vector<std::uint8_t> text(300, 'x');  // moves the library off the first cluster
    EXPECT_TRUE(card->add_file(filler, text));
    EXPECT_TRUE(card->add_file(name, installer::ktrun_image()));
    return card;
}
}  // namespace

TEST(LoaderStub, WithoutLibraryOrCardSaysNoValidKtrunAndClearsTheVector) {
    Palmtop palmtop;
    Seen seen;
    add_looking_program(palmtop, seen);
    EXPECT_EQ(palmtop.run("LOOK"), 0);
    EXPECT_FALSE(seen.ran);
    EXPECT_EQ(palmtop.transcript(), "No valid KTRUN") << "no line break follows";
    EXPECT_EQ(palmtop.machine->vector(0x62).segment, 0);
}

TEST(LoaderStub, ResidentLibraryIsFoundWithoutTouchingTheCard) {
    Palmtop palmtop;
    Seen seen;
    add_looking_program(palmtop, seen);
    palmtop.run("KTRUN");
    palmtop.run("LOOK");
    ASSERT_TRUE(seen.ran);
    // FFFFh records that no card mapping was replaced, so the program's end has nothing to give
    // back.
    EXPECT_EQ(seen.card_mapping, 0xFFFF);
    EXPECT_EQ(palmtop.machine->card_slot().mapping(), platform::CardSlot::nothing_mapped);
}

TEST(LoaderStub, RunsTheLibraryInPlaceFromEachCardGeometry) {
    for (const std::uint16_t bytes_per_sector : {128, 256, 512}) {
        SCOPED_TRACE(bytes_per_sector);
        platform::MachineConfig config;
        config.card = card_with(bytes_per_sector, "KTRUN.RUN");
        Palmtop palmtop(config);
        Seen seen;
        add_looking_program(palmtop, seen);
        EXPECT_EQ(palmtop.run("LOOK"), 0);
        ASSERT_TRUE(seen.ran) << palmtop.transcript();
        // A resident copy would lie in DOS memory; a segment from C000h up shows that the library
        // was not copied there.
        EXPECT_GE(seen.vector62.segment, 0xC000) << "the vector points into the card window";
        EXPECT_EQ(seen.vector62.offset, 0x01E5);
        EXPECT_EQ(seen.card_mapping, platform::CardSlot::nothing_mapped) << "the mapping the loader replaced";
        EXPECT_EQ(palmtop.machine->card_slot().mapping(), platform::CardSlot::nothing_mapped)
            << "program end gives the mapping back";
        EXPECT_EQ(palmtop.transcript(), "");
    }
}

// Each name comes close to KTRUN.RUN: one letter short in the extension, one letter too many in
// the name, and no extension at all. A compare that stopped early or ignored the padding would
// accept one of them.
TEST(LoaderStub, OnlyTheWholeNameFieldCounts) {
    for (const std::string name : {"KTRUN.RU", "KTRUNX.RUN", "KTRUN"}) {
        SCOPED_TRACE(name);
        platform::MachineConfig config;
        config.card = card_with(512, name);
        Palmtop palmtop(config);
        Seen seen;
        add_looking_program(palmtop, seen);
        palmtop.run("LOOK");
        EXPECT_FALSE(seen.ran);
        EXPECT_EQ(palmtop.transcript(), "No valid KTRUN");
        EXPECT_EQ(palmtop.machine->card_slot().mapping(), platform::CardSlot::nothing_mapped)
            << "the mapping is given back before the message";
    }
}

TEST(LoaderStub, CardFileWithoutSignatureIsRefused) {
    platform::MachineConfig config;
    auto card = std::make_shared<platform::MemoryCard>(platform::MemoryCard::formatted(512, 96 * 1024));
    // The name matches, so the search succeeds and the signature test has to decide: with every
    // byte 90h, the signature word reads 9090h instead of 627Ah.
    ASSERT_TRUE(card->add_file("KTRUN.RUN", std::vector<std::uint8_t>(0x6000, 0x90)));
    config.card = card;
    Palmtop palmtop(config);
    Seen seen;
    add_looking_program(palmtop, seen);
    palmtop.run("LOOK");
    EXPECT_FALSE(seen.ran);
    EXPECT_EQ(palmtop.transcript(), "No valid KTRUN");
    EXPECT_EQ(palmtop.machine->vector(0x62).segment, 0);
}

// A program run in place has its stub at offset 0 of its segment, not at
// 0100h: the stub finds its own name field and message and falls through
// into the start call wherever it stands.
TEST(LoaderStub, WorksAtOffsetZeroOfAProgramRunInPlace) {
    // The second row's near miss of a name makes the search fail, so both ways out of the stub are
    // tried at offset 0.
    const struct {
        const char* card_file;
        bool runs;
        const char* transcript_tail;
    } rows[] = {{"KTRUN.RUN", true, "library\r\n\r\n"}, {"KTRUN.RU", false, "No valid KTRUN"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.card_file);
        platform::MachineConfig config;
        // DOS memory ends at segment 2000h, which leaves 3010h outside anything DOS could hand out
        // or overwrite.
        config.memory_end_seg = 0x2000;
        config.card = card_with(512, row.card_file);
        Palmtop palmtop(config);
        Seen seen;
        add_looking_program(palmtop, seen);
        // Adding the program put LOOK.COM among the DOS files; its bytes are taken from there so
        // that they can be placed by hand.
        const std::vector<std::uint8_t> image = *palmtop.machine->dos().read_file("LOOK.COM");
        constexpr std::uint16_t code_seg = 0x3010;  // above the DOS memory, as the card window is
        palmtop.programs.add(basic::ProgramDefinition("LAUNCH.COM"), [&](basic::Basic& b) {
            b.memory().write_block(code_seg, 0, image);
            // LAUNCH itself needed the resident library to get this far. Clearing the vector only
            // now forces the copied stub to search the card.
            b.machine().set_vector(0x62, {0, 0});  // no library resident for the stub to find
            auto& r = b.regs();
            r.ds = b.word(wa::psp_seg);
            r.cs = code_seg;
            r.ip = 0;
            b.machine().run();
        });
        // KTRUN has to come first, or LAUNCH's own stub would find no library and its body would
        // not run. Its banner is then already in the transcript, so only the tail is compared
        // below.
        palmtop.run("KTRUN");
        EXPECT_EQ(palmtop.run("LAUNCH"), 0);
        EXPECT_EQ(seen.ran, row.runs);
        const std::string transcript = palmtop.transcript();
        const std::string tail = row.transcript_tail;
        EXPECT_TRUE(transcript.ends_with(tail)) << transcript;
        if (row.runs) {
            EXPECT_GE(seen.vector62.segment, 0xC000) << "the library in the card window";
        }
        // Holds for both rows: after a successful run the program's end restores the mapping,
        // after a failed search the stub does.
        EXPECT_EQ(palmtop.machine->card_slot().mapping(), platform::CardSlot::nothing_mapped);
    }
}

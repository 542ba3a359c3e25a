/*
 * Drives a FAT-formatted memory card through DOS calls on drive A: and checks the outcome from the
 * other side, in the card's own files and bytes. Test and machine share one card object, so a test
 * can inspect or damage the image behind DOS's back. The damaged-chain test needs no machine and
 * puts CardVolume straight on the card. Files written through DOS are closed before the card is
 * inspected, because DOS may settle a directory entry's size only at close. The cases run from a
 * full card and interleaved chains to broken chains and odd boot records.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/devices/card_slot.hpp"
#include "platform/devices/card_volume.hpp"
#include "platform/devices/memory_card.hpp"
#include "platform_dos/dos_client.hpp"

using namespace platform;
using dos_test::DosClient;

namespace {
// The machine gets a shared pointer, so a caller that keeps its own copy still sees the same card
// after the machine has started.
MachineConfig with(std::shared_ptr<MemoryCard> card) {
    MachineConfig config;
    config.card = std::move(card);
    return config;
}
}  // namespace

TEST(CardVolume, AFullCardTakesWhatFitsAndDeletingGivesTheRoomBack) {
    // Four clusters of 512 bytes.
    auto card = std::make_shared<MemoryCard>(MemoryCard::formatted(512, 0x1400 + 4 * 512));
    Machine machine(with(card));
    DosClient dos(machine);
    const std::string big(3000, 'x');
    const auto file = dos.create("A:BIG.DAT");
    // 1500 bytes take three of the four clusters and leave 36 bytes spare in the third. With the
    // fourth cluster that makes 548 bytes of room, which is all the second write may report.
    const auto first = dos.write(file.ax, big.substr(0, 1500));
    EXPECT_EQ(first.ax, 1500);
    const auto second = dos.write(file.ax, big.substr(0, 1500));
    EXPECT_FALSE(second.carry) << "a full disk is a short write, not an error";
    EXPECT_EQ(second.ax, 2048 - 1500);
    EXPECT_EQ(dos.write(file.ax, "y").ax, 0);
    dos.close(file.ax);
    EXPECT_EQ(card->read_file("BIG.DAT")->size(), 2048u);

    EXPECT_FALSE(dos.remove("A:BIG.DAT").carry);
    const auto again = dos.create("A:AGAIN.DAT");
    // 2048 bytes fit only if the delete freed all four clusters; one lost cluster would cut this
    // write to 1536.
    EXPECT_EQ(dos.write(again.ax, big.substr(0, 2048)).ax, 2048);
    dos.close(again.ax);
    const auto stored = card->read_file("AGAIN.DAT");
    EXPECT_EQ(std::string(stored->begin(), stored->end()), big.substr(0, 2048));
}

TEST(CardVolume, FilesOnScatteredClustersReadBackWhole) {
    auto card = std::make_shared<MemoryCard>(MemoryCard::formatted(128, 16 * 1024));
    Machine machine(with(card));
    DosClient dos(machine);
    // Two files written in turns take clusters alternately.
    const auto a = dos.create("A:A.DAT");
    const auto b = dos.create("A:B.DAT");
    std::string a_text, b_text;
    for (int k = 0; k < 20; ++k) {
        // Each round has its own letter and the two files differ in case, so a cluster taken from
        // the wrong file or in the wrong order shows up in the comparison.
        const std::string piece_a(128, char('a' + k % 26)), piece_b(128, char('A' + k % 26));
        dos.write(a.ax, piece_a);
        dos.write(b.ax, piece_b);
        a_text += piece_a;
        b_text += piece_b;
    }
    dos.close(a.ax);
    dos.close(b.ax);
    const auto read_a = card->read_file("A.DAT");
    ASSERT_TRUE(read_a.has_value());
    EXPECT_EQ(std::string(read_a->begin(), read_a->end()), a_text);
    const auto opened = dos.open("A:B.DAT", 0);
    dos.seek(opened.ax, 0, 128 * 7 + 5);
    EXPECT_EQ(dos.read(opened.ax, 300), b_text.substr(128 * 7 + 5, 300)) << "a read across clusters";
}

TEST(CardVolume, TheMappedWindowShowsWhatDosWrote) {
    auto card = std::make_shared<MemoryCard>(MemoryCard::formatted(512, 32 * 1024));
    Machine machine(with(card));
    ASSERT_TRUE(machine.card_slot().map(CardSlot::card_a_mapped));
    DosClient dos(machine);
    const auto file = dos.create("A:SHOWN.TXT");
    dos.write(file.ax, "in the window");
    dos.close(file.ax);
    const CardGeometry g = card->geometry();
    // A directory entry holds the name as 8 plus 3 characters padded with blanks and without the
    // dot. The card was empty, so the file has the first root entry and its text starts the data
    // area.
    std::string name(11, ' ');
    for (std::size_t i = 0; i < 11; ++i)
        name[i] = char(machine.memory().read8(layout::card_window_seg, std::uint16_t(g.root_dir_offset + i)));
    EXPECT_EQ(name, "SHOWN   TXT");
    std::string text(13, ' ');
    for (std::size_t i = 0; i < 13; ++i)
        text[i] = char(machine.memory().read8(layout::card_window_seg, std::uint16_t(g.data_offset + i)));
    EXPECT_EQ(text, "in the window");
}

TEST(CardVolume, ADamagedChainReadsShortAndIsNeverFollowedOffTheCard) {
    auto card = std::make_shared<MemoryCard>(MemoryCard::formatted(512, 8 * 1024));
    // Size says 5000 bytes, but cluster 2 is free in the FAT: the chain ends behind it.
    card->write_directory_entry(0, "BROKEN  DAT", 2, 5000);
    // Cluster 0x0FF0 is 4080, far beyond an 8 KB card, so there is not even a first cluster to
    // read and the result is empty despite the size of 100.
    card->write_directory_entry(1, "WILD    DAT", 0x0FF0, 100);
    CardVolume volume(*card);
    EXPECT_EQ(card->read_file("BROKEN.DAT")->size(), 512u);
    EXPECT_EQ(card->read_file("WILD.DAT")->size(), 0u);
    const auto wild = volume.find(CardVolume::root_directory, "WILD    DAT");
    ASSERT_TRUE(wild.has_value());
    const std::uint8_t byte[] = {1};
    EXPECT_EQ(volume.write(*wild, 0, byte), 1u) << "a write starts a fresh chain";
}

TEST(CardVolume, AChainWhoseLastClusterTheFatShowsFreeGrowsOnOtherClusters) {
    // Six clusters of 512 bytes; the entry's cluster 2 is free in the FAT.
    auto card = std::make_shared<MemoryCard>(MemoryCard::formatted(512, 0x1400 + 6 * 512));
    card->write_directory_entry(0, "TAIL    DAT", 2, 512);
    Machine machine(with(card));
    DosClient dos(machine);
    const auto file = dos.open("A:TAIL.DAT", 2);
    ASSERT_FALSE(file.carry);
    // Writing from 512 on needs two more clusters. Cluster 2 still looks free in the FAT, so an
    // allocator that went by the FAT alone could hand it out again and link the chain to itself.
    dos.seek(file.ax, 0, 512);
    const auto written = dos.write(file.ax, std::string(1000, 'b'));
    EXPECT_FALSE(written.carry);
    EXPECT_EQ(written.ax, 1000);
    dos.close(file.ax);
    const auto stored = card->read_file("TAIL.DAT");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(std::string(stored->begin() + 512, stored->end()), std::string(1000, 'b'));

    // A full subdirectory on such a cluster grows instead of writing over its own first entry.
    auto second = std::make_shared<MemoryCard>(MemoryCard::formatted(512, 0x1400 + 6 * 512));
    Machine other(with(second));
    DosClient on_other(other);
    ASSERT_FALSE(on_other.make_directory("A:\\SUB").carry);
    std::vector<std::string> expected = {".", ".."};
    // A directory entry is 32 bytes, so a cluster of 512 holds 16: the two dot entries and these
    // 14 files fill it exactly, and the next create has to add a cluster.
    for (int k = 0; k < 14; ++k) {
        const std::string name = "F" + std::to_string(k);
        on_other.close(on_other.create("A:\\SUB\\" + name).ax);
        expected.push_back(name);
    }
    const std::uint32_t fat_pair = second->fat_offset() + 3;  // cluster 2 (SUB) in the low 12 bits
    // FAT entries are 12 bits wide, so cluster 2 starts at byte 3 and shares its second byte with
    // cluster 3. Keeping the top four bits and clearing the rest frees cluster 2 without touching
    // its neighbour; a pair reading FFFFh becomes F000h. This must come after the directory is
    // filled.
    second->write16(fat_pair, std::uint16_t(second->bytes()[fat_pair + 1] << 8) & 0xF000);
    ASSERT_FALSE(on_other.create("A:\\SUB\\LAST").carry);
    expected.push_back("LAST");
    EXPECT_EQ(on_other.find_all("A:\\SUB\\*.*", attribute::directory), expected);
}

TEST(CardVolume, DriveDataOfOddCardsComesFromWhatTheCardHolds) {
    struct Row {
        const char* what;
        std::uint16_t bytes_per_sector;  // written into the boot record
        std::uint32_t image_bytes;
        std::uint8_t al;
        std::uint16_t cx, dx;
    };
    // The boot record stays that of a ten-cluster card while the image length changes. An image of
    // 0x600 bytes ends before the data area at 0x1400, which leaves 0 clusters. At 4 MB the FAT is
    // the limit: 512 bytes hold 341 whole entries of 12 bits, and less the two reserved ones that
    // is 339.
    const Row rows[] = {
        {"formatted", 512, 0x1400 + 10 * 512, 1, 512, 10},
        {"no sector size in the boot record", 0, 0x1400 + 10 * 512, 0xFF, 0, 0},
        {"image shorter than its data area", 512, 0x600, 1, 512, 0},
        {"image beyond what its FAT can count", 512, 4 * 1024 * 1024, 1, 512, 339},
    };
    for (const Row& row : rows) {
        const MemoryCard formatted = MemoryCard::formatted(512, 0x1400 + 10 * 512);
        std::vector<std::uint8_t> bytes(formatted.bytes().begin(), formatted.bytes().end());
        bytes.resize(row.image_bytes);
        bytes[0x0B] = std::uint8_t(row.bytes_per_sector);
        bytes[0x0C] = std::uint8_t(row.bytes_per_sector >> 8);
        // The process id keeps test processes running side by side off each other's image. The
        // rows can reuse the name because each removes its file.
        const auto image = std::filesystem::temp_directory_path() / ("kt-odd-" + std::to_string(::getpid()) + ".img");
        // The stream is a temporary, so the image is flushed and closed at the end of this
        // statement, before the card is opened from it.
        std::ofstream(image, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     std::streamsize(bytes.size()));
        Machine machine(with(MemoryCard::open(image)));
        std::filesystem::remove(image);
        DosClient dos(machine);
        // Function 1Ch takes the drive in DL, 1 being A:, and returns sectors per cluster in AL,
        // bytes per sector in CX and the cluster count in DX. AL = FFh means failure, so CX and DX
        // are not compared then.
        const auto got = dos.call(0x1C00, 0, 0, 0x0001);
        EXPECT_EQ(got.ax & 0xFF, row.al) << row.what;
        if (row.al != 0xFF) {
            EXPECT_EQ(got.cx, row.cx) << row.what;
            EXPECT_EQ(got.dx, row.dx) << row.what;
        }
    }
}

TEST(CardVolume, ANameBeginningWithE5IsKeptAsDosKeepsIt) {
    auto card = std::make_shared<MemoryCard>(MemoryCard::formatted(512, 64 * 1024));
    Machine machine(with(card));
    DosClient dos(machine);
    // A hex escape runs on over every hex digit that follows, so the letter behind \xE5 must not
    // be one of A to F; N and M end it.
    const std::string name = "\xE5NOTE.TXT";
    const auto made = dos.create("A:" + name);
    ASSERT_FALSE(made.carry);
    dos.write(made.ax, "kept");
    dos.close(made.ax);
    const std::uint32_t root = card->geometry().root_dir_offset;
    EXPECT_EQ(card->bytes()[root], 0x05) << "stored as 05h, never as the deleted mark";
    EXPECT_EQ(dos.find_all("A:*.*", 0), std::vector<std::string>{name});
    EXPECT_FALSE(dos.rename("A:" + name, "A:\xE5MOVED.TXT").carry);
    const auto opened = dos.open("A:\xE5MOVED.TXT", 0);
    ASSERT_FALSE(opened.carry);
    EXPECT_EQ(dos.read(opened.ax, 10), "kept");
    dos.close(opened.ax);
    EXPECT_FALSE(dos.remove("A:\xE5MOVED.TXT").carry);
    EXPECT_TRUE(dos.find_all("A:*.*", 0).empty()) << "deleted for real";
}

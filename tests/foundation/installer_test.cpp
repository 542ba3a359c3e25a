/*
 * Runs the KTRUN installer on a simulated machine and checks what it leaves in memory, then checks
 * fixed places in its file image. Vector 62h ties the two starts together: the first points it at
 * the resident copy, and the second must find that copy and leave the vector alone.
 */
#include <gtest/gtest.h>

#include "installer/ktrun_image.hpp"
#include "platform/devices/card_slot.hpp"
#include "platform/devices/memory_card.hpp"
#include "platform/dos/dos.hpp"
#include "runtime/dispatch/library_layout.hpp"
#include "support/palmtop.hpp"

using test_support::Palmtop;
namespace lay = runtime::library_layout;

namespace {
const std::string banner(installer::banner_text);
}

TEST(Installer, SecondStartFindsTheResidentCopy) {
    Palmtop palmtop;
    EXPECT_EQ(palmtop.run("KTRUN"), 0);
    const platform::FarPtr entry = palmtop.machine->vector(0x62);
    EXPECT_EQ(entry.offset, lay::dispatcher);
    EXPECT_EQ(palmtop.run("KTRUN"), 0);
    EXPECT_EQ(palmtop.transcript(), banner + banner + "RTL already loaded\r\n");
    EXPECT_EQ(palmtop.machine->vector(0x62), entry) << "the second start must not move the vector";
    // the resident copy keeps its 5CDh paragraphs, and its code segment is its PSP
    EXPECT_EQ(palmtop.machine->dos().arena().size_of(entry.segment), lay::resident_paragraphs);
    EXPECT_EQ(palmtop.machine->memory().read16(entry.segment, lay::signature), 0x627A);
}

TEST(Installer, ImageCarriesEntryWordSignatureAndBanner) {
    const auto image = installer::ktrun_image();
    ASSERT_EQ(image.size(), std::size_t(lay::image_end - 0x100));
    EXPECT_EQ(image[0], 0xE8) << "a near call over the banner";
    // Low byte first: E5h at offset 3 and 01h at offset 4 make 01E5h.
    EXPECT_EQ(image[3] | (image[4] << 8), 0x01E5) << "entry word at file offset 3";
    const std::uint8_t signature[] = {0x7A, 0x62, 0x00, 0x01, 0x03, 0x00};
    // The image loads at 0100h, so address 01DFh is file offset DFh. Its first two bytes, 7Ah 62h,
    // read as the word 627Ah.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(image[0x1DF - 0x100 + i], signature[i]) << "byte " << i;
    EXPECT_EQ(std::string(image.begin() + 5, image.begin() + 5 + 33), "\r\nPortfolio Tessel Resident Lib\r\n");
}

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apps/front_end/palmtop_system.hpp"
#include "platform/devices/memory_card.hpp"
#include "platform/dos/dos.hpp"

namespace {
// Creates A:\NOTE.TXT holding `text` through DOS, as a program would.
void write_note(platform::Machine& machine, const std::string& text) {
    auto& r = machine.regs();
    auto& memory = machine.memory();
    const std::uint16_t buffer = machine.dos().shell_psp();
    r.ss = buffer;
    r.sp = 0x0400;
    const std::string name = "A:\\NOTE.TXT";
    memory.fill(buffer, 0x0100, 0x40, 0);
    memory.write_block(buffer, 0x0100, std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
    memory.write_block(buffer, 0x0140, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    r.ds = buffer;
    r.dx = 0x0100;
    r.cx = 0;
    r.ax = 0x3C00;
    machine.call_interrupt(0x21);
    ASSERT_FALSE(r.carry()) << "create";
    const std::uint16_t handle = r.ax;
    r.bx = handle;
    r.cx = std::uint16_t(text.size());
    r.dx = 0x0140;
    r.ax = 0x4000;
    machine.call_interrupt(0x21);
    ASSERT_FALSE(r.carry()) << "write";
    r.bx = handle;
    r.ax = 0x3E00;
    machine.call_interrupt(0x21);
}
}  // namespace

TEST(CardImage, WhatProgramsWriteOnTheCardIsSavedBackToItsImage) {
    const auto image = std::filesystem::temp_directory_path() / ("kt-card-" + std::to_string(::getpid()) + ".img");
    platform::MemoryCard::formatted(512, 64 * 1024).save(image);
    {
        apps::Options options;
        options.card = image.string();
        options.library_on_card = true;
        apps::PalmtopSystem system(options);
        system.save_card();
        EXPECT_FALSE(platform::MemoryCard::open(image)->read_file("KTRUN.RUN"))
            << "the library put there for the run is not the user's";
        write_note(system.machine(), "kept");
        system.save_card();
    }
    const auto card = platform::MemoryCard::open(image);
    const auto note = card->read_file("NOTE.TXT");
    ASSERT_TRUE(note);
    EXPECT_EQ(std::string(note->begin(), note->end()), "kept");
    std::filesystem::remove(image);
}

TEST(CardImage, AFolderFileLargerThanAnyCardIsRefusedUnreadWithItsName) {
    const auto folder = std::filesystem::temp_directory_path() / ("kt-card-folder-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "SMALL.TXT") << "kept";
    std::ofstream(folder / "BIG.DAT").close();
    // Sparse: it takes no room on the host, but reading it whole would take 5 GiB of memory.
    std::filesystem::resize_file(folder / "BIG.DAT", 5ull << 30);
    try {
        platform::MemoryCard::open(folder);
        ADD_FAILURE() << "the folder was taken";
    } catch (const std::runtime_error& refused) {
        EXPECT_NE(std::string(refused.what()).find("BIG.DAT on the card (name or size)"), std::string::npos)
            << refused.what();
    }
    std::filesystem::remove_all(folder);
}

TEST(CardImage, ADeviceIsNoCardImage) {
    // /dev/zero never ends: reading it as an image would never stop.
    try {
        platform::MemoryCard::open("/dev/zero");
        ADD_FAILURE() << "the device was taken";
    } catch (const std::runtime_error& refused) {
        EXPECT_EQ(std::string(refused.what()), "cannot use /dev/zero as a card: it is no image file or folder");
    }
}

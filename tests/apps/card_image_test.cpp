/*
 * Checks how the palmtop's card, drive A:, maps to an image file or a folder on the host. Some
 * tests build the system in this process and write a note through DOS interrupts; others run the
 * palmtop program itself, with a small COM program that writes the same note and then loops. The
 * result is mostly judged from outside, by opening the image afresh. Most tests share one scratch
 * folder per process and remove it at their end, so a file left in it by an earlier step is
 * visible to a later one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "apps/front_end/palmtop_system.hpp"
#include "installer/ktrun_image.hpp"
#include "platform/devices/memory_card.hpp"
#include "platform/dos/dos.hpp"
#include "platform_dos/dos_client.hpp"
#include "support/child_run.hpp"
#include "support/com_program.hpp"
#include "support/command.hpp"

namespace fs = std::filesystem;
using platform::CardImage;
using platform::MemoryCard;
using test_support::ChildRun;
using test_support::ComProgram;

namespace {
// The process id keeps test processes running side by side apart. The folder is made on each call,
// and scratch("") ends in a separator, so its parent_path() is the folder itself.
fs::path scratch(const std::string& name) {
    const fs::path folder = fs::temp_directory_path() / ("kt-card-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder / name;
}

// Opens the image anew, so it sees what has reached the file and not what a running system holds
// in memory. "(none)" stands for a missing file; an empty one gives "".
std::string note_on(const fs::path& image) {
    const auto note = MemoryCard::open(image, CardImage::Access::read_only)->read_file("NOTE.TXT");
    return note ? std::string(note->begin(), note->end()) : "(none)";
}

// Creates A:\NOTE.TXT holding `text` through DOS, as a program would; whether DOS took it.
bool write_note(platform::Machine& machine, const std::string& text) {
    auto& r = machine.regs();
    auto& memory = machine.memory();
    // The shell's own segment serves as scratch memory: the name at 0100h, the text at 0140h and
    // the stack growing down from 0400h. The text has to be short enough to stay clear of the
    // stack.
    const std::uint16_t buffer = machine.dos().shell_psp();
    r.ss = buffer;
    r.sp = 0x0400;
    const std::string name = "A:\\NOTE.TXT";
    // DOS wants the name to end in a zero byte, which this fill supplies; the 11 characters of the
    // name leave room for it in the 40h bytes.
    memory.fill(buffer, 0x0100, 0x40, 0);
    memory.write_block(buffer, 0x0100, std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
    memory.write_block(buffer, 0x0140, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    r.ds = buffer;
    r.dx = 0x0100;
    r.cx = 0;
    r.ax = 0x3C00;
    machine.call_interrupt(0x21);
    if (r.carry()) return false;
    // The write returns its count in AX, so the handle is kept for the close.
    const std::uint16_t handle = r.ax;
    r.bx = handle;
    r.cx = std::uint16_t(text.size());
    r.dx = 0x0140;
    r.ax = 0x4000;
    machine.call_interrupt(0x21);
    // DOS reports a full disk as a smaller count without the carry flag, so both are tested, and
    // before the close overwrites them. The close runs even after a failed write.
    const bool written = !r.carry() && r.ax == text.size();
    r.bx = handle;
    r.ax = 0x3E00;
    machine.call_interrupt(0x21);
    return written && !r.carry();
}

// C:WRITE.COM writes A:\NOTE.TXT, closes it, prints "!" and runs on until it is stopped.
void save_note_writer(const fs::path& drive_c) {
    // The close comes before the "!", so a test that has seen the "!" on the printer knows that
    // the file is already closed. The endless loop keeps the run alive until the test stops it.
    ComProgram()
        .create("A:\\NOTE.TXT")
        .write("kept")
        .dos(0x3E)
        .print('!')
        .loop_forever()
        .save(drive_c / "WRITE.COM");
}

apps::PalmtopSystem card_system(const fs::path& image, bool library_on_card = false) {
    apps::Options options;
    options.card = image.string();
    options.library_on_card = library_on_card;
    return apps::PalmtopSystem(options);
}
}  // namespace

TEST(CardImage, WhatProgramsWriteReachesTheImageAtOnceAndTheLibraryOfTheRunOnlyWithIt) {
    const auto image = scratch("library.img");
    // The card starts out empty, so a NOTE.TXT or KTRUN.RUN found on it later was put there by the
    // run.
    MemoryCard::formatted(512, 64 * 1024).save_new(image);
    {
        auto system = card_system(image, true);
        EXPECT_FALSE(MemoryCard::open(image, CardImage::Access::read_only)->read_file("KTRUN.RUN"))
            << "the library put there for the run is not the user's";
        ASSERT_TRUE(write_note(system.machine(), "kept"));
        EXPECT_EQ(note_on(image), "kept") << "written while the run goes on";
        // Before the note was written the image had no library; the first change by a program
        // brings it along, byte for byte equal to the built-in one.
        EXPECT_EQ(*MemoryCard::open(image, CardImage::Access::read_only)->read_file("KTRUN.RUN"),
                  installer::ktrun_image())
            << "the library went with the program's change, whole";
    }
    fs::remove_all(image.parent_path());
}

TEST(CardImage, AFileClosedBeforeTheRunIsKilledIsOnTheImage) {
    // SIGKILL cannot be caught, so there the note can only be on the image if it was written
    // before the signal came. The other two can be caught.
    for (const int signal_number : {SIGKILL, SIGHUP, SIGTERM}) {
        const auto image = scratch("killed.img");
        const auto printer = scratch("printer.txt");
        fs::remove(image);
        // Without this the "!" of the round before would end the wait at once, before the new run
        // had written anything.
        fs::remove(printer);
        MemoryCard::formatted(512, 64 * 1024).save_new(image);
        save_note_writer(image.parent_path());
        ChildRun run({test_support::app_path("palmtop"), "--headless", "--card", image.string(), "--drive",
                      "C=" + image.parent_path().string(), "--printer", printer.string(), "WRITE"});
        ASSERT_TRUE(ChildRun::wait_for_text(printer, "!")) << "signal " << signal_number;
        run.stop(signal_number);
        EXPECT_EQ(note_on(image), "kept") << "signal " << signal_number;
    }
    fs::remove_all(scratch("").parent_path());
}

TEST(CardImage, ASecondRunOnACardInUseIsRefusedUnlessItAsksForTheCardReadOnly) {
    const auto image = scratch("shared.img");
    const auto printer = scratch("printer.txt");
    MemoryCard::formatted(512, 64 * 1024).save_new(image);
    save_note_writer(image.parent_path());
    ChildRun first({test_support::app_path("palmtop"), "--headless", "--card", image.string(), "--drive",
                    "C=" + image.parent_path().string(), "--printer", printer.string(), "WRITE"});
    // From here on the first run is known to be up and holding the card, so the second cannot get
    // to it first.
    ASSERT_TRUE(ChildRun::wait_for_text(printer, "!"));
    const std::string palmtop = test_support::app_command("palmtop") + " --headless --card " + image.string();
    const auto refused = test_support::run_command_line(palmtop + " KTRUN 2>&1");
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.output, "palmtop: card image " + image.string() +
                                  " is in use by another run (--card-read-only shows it write-protected)\n");
    // The first run still loops on the same image; only the option differs from the refused
    // command.
    EXPECT_EQ(test_support::run_command_line(palmtop + " --card-read-only KTRUN").exit_code, 0);
    EXPECT_TRUE(MemoryCard::open(image, CardImage::Access::read_only)->write_protected());
    fs::remove_all(image.parent_path());
}

TEST(CardImage, TheImageIsWrittenWhereItIsAsItIs) {
    struct Row {
        const char* what;
        fs::perms mode;
        bool through_link;   // --card names a symbolic link to the image
        bool planted_partial;  // IMAGE.partial is a link to another file
        bool writes;
    };
    // The last row expects DOS to refuse the note, so the image must still be without it
    // afterwards; the other rows expect it to arrive.
    const Row rows[] = {
        {"plain", fs::perms(0644), false, false, true},
        {"owner only", fs::perms(0600), false, false, true},
        {"through a link", fs::perms(0644), true, false, true},
        {"a planted partial file", fs::perms(0644), false, true, true},
        {"read-only: a write-protected card", fs::perms(0444), false, false, false},
    };
    for (const Row& row : rows) {
        const auto image = scratch("path.img");
        const auto link = scratch("link.img");
        const auto victim = scratch("victim.txt");
        // The rounds use the same names, and create_symlink throws when its name is taken, so what
        // the last round left has to go first. Removing a link leaves its target alone.
        fs::remove(image);
        fs::remove(link);
        fs::remove(image.string() + ".partial");
        MemoryCard::formatted(512, 64 * 1024).save_new(image);
        fs::permissions(image, row.mode);
        std::ofstream(victim) << "victim";
        if (row.through_link) fs::create_symlink(image, link);
        if (row.planted_partial) fs::create_symlink(victim, image.string() + ".partial");
        {
            auto system = card_system(row.through_link ? link : image);
            EXPECT_EQ(write_note(system.machine(), "kept"), row.writes) << row.what;
            system.sync_card();
        }
        EXPECT_EQ(note_on(image), row.writes ? "kept" : "(none)") << row.what;
        // A save that put a new file in place of the image could lose its mode; 0600 must not turn
        // into 0644.
        EXPECT_EQ(fs::status(image).permissions() & fs::perms::all, row.mode) << row.what;
        // symlink_status does not follow links, so a link standing where the image was would show
        // here.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(image))) << row.what;
        if (row.through_link) {
            EXPECT_TRUE(fs::is_symlink(link)) << row.what;
        }
        // Had the save written through the IMAGE.partial link, the text would have ended up in
        // this file.
        std::ifstream victim_text(victim);
        std::string kept;
        victim_text >> kept;
        EXPECT_EQ(kept, "victim") << row.what;
        fs::permissions(image, fs::perms(0644));
    }
    fs::remove_all(scratch("").parent_path());
}

TEST(CardImage, ALargeSparseImageStaysSparseAndOneLargerThanAnyCardIsRefused) {
    const auto image = scratch("sparse.img");
    MemoryCard::formatted(512, 64 * 1024).save_new(image);
    // Growing the file adds a hole that takes no blocks. This is exactly the largest size
    // accepted; one byte more is refused below.
    fs::resize_file(image, CardImage::largest_card_bytes);
    {
        auto system = card_system(image);
        ASSERT_TRUE(write_note(system.machine(), "kept"));
    }
    struct stat status {};
    ASSERT_EQ(::stat(image.c_str(), &status), 0);
    // st_blocks counts units of 512 bytes. The image is 4 MiB long, so writing it out whole would
    // take sixteen times the 256 KiB allowed here.
    EXPECT_LE(std::uint64_t(status.st_blocks) * 512, 256u * 1024) << "the holes of the image are still holes";
    EXPECT_EQ(note_on(image), "kept");

    fs::resize_file(image, CardImage::largest_card_bytes + 1);
    // Without an exception the try block runs on to ADD_FAILURE, so a card that is accepted fails
    // the test too.
    try {
        MemoryCard::open(image);
        ADD_FAILURE() << "the image was taken";
    } catch (const std::runtime_error& refused) {
        EXPECT_EQ(std::string(refused.what()),
                  "card image " + image.string() + " is larger than any card the slot takes (4194304 bytes)");
    }
    fs::remove_all(image.parent_path());
}

TEST(CardImage, AFolderIsCopiedWithItsSubfoldersAndNamesDosCannotHoldAreLeftOffWithAWarning) {
    const fs::path folder = scratch("folder");
    fs::create_directories(folder / "SUB" / "DEEPER");
    fs::create_directories(folder / "not a dos name");
    std::ofstream(folder / "TOP.TXT") << "top";
    std::ofstream(folder / "a name far too long.txt") << "long";
    std::ofstream(folder / "SUB" / "INNER.TXT") << "inner";
    std::ofstream(folder / "SUB" / "DEEPER" / "LAST.TXT") << "last";
    std::ofstream(folder / "not a dos name" / "HIDDEN.TXT") << "hidden";
    // The order of the redirections matters: stderr goes to the captured output first, and only
    // then is stdout thrown away, so just the warnings are compared.
    const auto result = test_support::run_command_line(test_support::app_command("palmtop") + " --headless --card " +
                                                       folder.string() + " KTRUN 2>&1 >/dev/null");
    EXPECT_EQ(result.exit_code, 0);
    // HIDDEN.TXT has a good name but gets no warning of its own, since its folder is left off as a
    // whole.
    EXPECT_EQ(result.output, "warning: left " + (folder / "a name far too long.txt").string() +
                                 " off the card: DOS cannot hold its name\n" + "warning: left " +
                                 (folder / "not a dos name").string() + " off the card: DOS cannot hold its name\n");

    platform::Machine machine([&] {
        platform::MachineConfig config;
        config.card = MemoryCard::open(folder);
        return config;
    }());
    dos_test::DosClient dos(machine);
    for (const auto& [name, text] : {std::pair{"A:\\TOP.TXT", "top"}, std::pair{"A:\\SUB\\INNER.TXT", "inner"},
                                     std::pair{"A:\\SUB\\DEEPER\\LAST.TXT", "last"}}) {
        const auto opened = dos.open(name, 0);
        ASSERT_FALSE(opened.carry) << name;
        // Asks for 20 bytes, more than any of the texts has, so extra bytes at the end of a file
        // would show.
        EXPECT_EQ(dos.read(opened.ax, 20), text) << name;
        dos.close(opened.ax);
    }
    // With the directory attribute DOS lists folders as well as files, so this is the whole root,
    // without the two names left off.
    EXPECT_EQ(dos.find_all("A:\\*.*", platform::attribute::directory), (std::vector<std::string>{"SUB", "TOP.TXT"}));
    fs::remove_all(folder.parent_path());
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
        // The message speaks of the kind of file, not of its size, so the size limit is not what
        // stopped it.
        EXPECT_EQ(std::string(refused.what()), "cannot use /dev/zero as a card: it is no image file or folder");
    }
}

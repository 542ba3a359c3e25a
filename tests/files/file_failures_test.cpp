// What the platform's faults become for a program: critical errors, a full
// card, zero-byte writes; and names that try to leave drive C:'s folder.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include "basic/system.hpp"
#include "platform/devices/card_slot.hpp"
#include "platform/devices/memory_card.hpp"
#include "file_program.hpp"

using basic::String;
using files_test::FileProgram;

namespace {
// Drives BASIC file statements into failing storage and checks both the error number and the bytes
// that remain. A test prepares its strings, then hands a body to p.run; inside it p.trap turns one
// statement's error into a number and lets the program go on, while an error outside p.trap ends
// the program and becomes the result of p.run. The faults come from the card, from injection into
// the DOS file layer, from a small mounted disk, or from names that point outside the drive's
// folder.
std::shared_ptr<platform::MemoryCard> card(std::uint32_t bytes = 64 * 1024) {
    return std::make_shared<platform::MemoryCard>(platform::MemoryCard::formatted(512, bytes));
}
}  // namespace

TEST(FileFailures, CriticalErrorsBecomeTheirErrorNumbers) {
    auto protected_card = card();
    protected_card->set_write_protected(true);
    FileProgram p(protected_card);
    const String output = p.text("O"), input = p.text("I"), on_card = p.text("A:NEW.TXT"), on_c = p.text("C.TXT");
    // The start value -1 is neither success (0) nor an error number, so a statement that was not
    // reached shows up in the checks.
    int write_protected = -1, not_ready = -1, media = -1, after = -1;
    const int error = p.run([&](basic::Basic& b) {
        write_protected = p.trap(b, [&] { basic::open(b, 1, output, on_card); });
        // Inserting null empties the slot, so the same name that was write-protected a moment ago
        // now meets no card.
        p.palmtop.machine->card_slot().insert(nullptr);
        not_ready = p.trap(b, [&] { basic::open(b, 1, input, on_card); });
        basic::open(b, 2, output, on_c);
        p.palmtop.machine->dos().files().inject_critical_error('C', 0x04);
        media = p.trap(b, [&] { basic::print_file(b, 2, output); });
        // The same statement again, now without a fault: the injected one was used up by the first
        // try. The mode string serves as the text, so a single O in the file proves that only this
        // print arrived.
        after = p.trap(b, [&] { basic::print_file(b, 2, output); });
        basic::close(b, 2);
    });
    EXPECT_EQ(error, 0);
    EXPECT_EQ(write_protected, 70);
    EXPECT_EQ(not_ready, 71);
    EXPECT_EQ(media, 72);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(p.file("C.TXT"), "O") << "the failed write wrote nothing";
}

TEST(FileFailures, AFullCardIsDiskFull) {
    FileProgram p(card(0x1400 + 2 * 512));  // two clusters
    const String output = p.text("O"), file = p.text("A:FULL.TXT"), line = p.text(std::string(100, 'z'));
    int full = -1, lines = 0;
    const int error = p.run([&](basic::Basic& b) {
        basic::open(b, 1, output, file);
        full = p.trap(b, [&] {
            // Only the error leaves this loop, and lines goes up after both statements have
            // succeeded. Ten lines take 1020 of the 1024 bytes; the eleventh finds room for four,
            // which stay in the file, and raises error 61 before it is counted.
            for (;; ++lines) {
                basic::print_file(b, 1, line);
                basic::print_file_newline(b, 1);
            }
        });
        basic::close(b, 1);
    });
    EXPECT_EQ(error, 0);
    EXPECT_EQ(full, 61);
    EXPECT_EQ(lines, 10) << "1024 bytes hold ten lines of 102";
    EXPECT_EQ(p.palmtop.machine->card_slot().card()->read_file("FULL.TXT")->size(), 1024u);
}

// Drive C:'s folder on a host file system of 64 KB.  Only where this test
// may mount one (as root); elsewhere it is skipped.
struct SmallHostDisk {
    explicit SmallHostDisk(const std::filesystem::path& folder) : folder(folder) {
        // Mounting hides the folder's own contents behind an empty file system. Without the rights
        // for it the call fails, mounted stays false and the destructor leaves the folder alone.
        mounted = mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallHostDisk() {
        // MNT_DETACH takes the mount out of the tree at once, even if a file on it is still open.
        if (mounted) umount2(folder.c_str(), MNT_DETACH);
    }
    std::filesystem::path folder;
    bool mounted = false;
};

TEST(FileFailures, AFullHostDiskIsDiskFullAndKeepsEveryByteReportedWritten) {
    FileProgram p;
    // Declared after p, so it is destroyed first: the mount is gone before FileProgram removes its
    // folder.
    const SmallHostDisk disk(p.drive);
    if (!disk.mounted) GTEST_SKIP() << "no small file system can be mounted here";
    const std::string text(100, 'z');
    const String output = p.text("O"), file = p.text("FULL.TXT"), line = p.text(text);
    int full = -1, lines = 0;
    const int error = p.run([&](basic::Basic& b) {
        basic::open(b, 1, output, file);
        full = p.trap(b, [&] {
            // The bound keeps the loop finite should no error come: 2000 lines would be 204000
            // bytes, about three times the disk, and full would then be 0.
            for (; lines < 2000; ++lines) {
                basic::print_file(b, 1, line);
                basic::print_file_newline(b, 1);
            }
        });
        basic::close(b, 1);
    });
    EXPECT_EQ(error, 0);
    EXPECT_EQ(full, 61) << "2000 lines do not fit in 64 KB";
    const std::string on_host = p.file("FULL.TXT");
    // At least, not exactly: part of the line that failed may have reached the disk as well.
    EXPECT_GE(on_host.size(), std::size_t(lines) * 102)
        << lines << " lines were written: every line the program was told was written is there";
    EXPECT_GT(on_host.size(), 60'000u) << "the disk was filled";
    // Whole lines are added until they cover the file, then cut to its size, so a broken last line
    // is compared too.
    std::string expected;
    while (expected.size() < on_host.size()) expected += text + "\r\n";
    EXPECT_TRUE(on_host == expected.substr(0, on_host.size())) << "the bytes on the host are the lines, in order";
}

TEST(FileFailures, AWriteOfZeroBytesIsRecoveredThroughTheLastByte) {
    FileProgram p;
    const String output = p.text("O"), file = p.text("Z.TXT"), first = p.text("first"), more = p.text("more");
    const int error = p.run([&](basic::Basic& b) {
        basic::open(b, 1, output, file);
        basic::print_file(b, 1, first);
        // The file already holds "first" here, so there is a last byte for the recovery to work
        // on; the second injection hits a line end in the same way.
        p.palmtop.machine->dos().files().inject_zero_byte_writes(1);
        basic::print_file(b, 1, more);
        p.palmtop.machine->dos().files().inject_zero_byte_writes(1);
        basic::print_file_newline(b, 1);
        basic::close(b, 1);
    });
    EXPECT_EQ(error, 0);
    EXPECT_EQ(p.file("Z.TXT"), "firstmore\r\n");
}

TEST(FileFailures, ARecoveryAtTheStartOfAFileIsDiskFull) {
    FileProgram p;
    const String output = p.text("O"), file = p.text("Z.TXT"), text = p.text("text");
    const int error = p.run([&](basic::Basic& b) {
        basic::open(b, 1, output, file);
        // Injected before anything is written: at position 0 no byte lies ahead of the write, so
        // the recovery used above is not possible and error 61 ends the program.
        p.palmtop.machine->dos().files().inject_zero_byte_writes(1);
        basic::print_file(b, 1, text);
    });
    EXPECT_EQ(error, 61);
}

TEST(FileFailures, NoNameLeavesTheFolderOfDriveC) {
    FileProgram p;
    std::filesystem::create_directories(p.base / "outside");
    { std::ofstream(p.base / "outside" / "SECRET.TXT") << "secret"; }
    // A link inside the drive needs no ".." to lead out, so a check of the name's text alone would
    // not stop it.
    std::filesystem::create_directory_symlink(p.base / "outside", p.drive / "LINK");
    p.write("KEEP.TXT", "keep");
    const std::vector<std::string> names = {"..\\OUTSIDE\\SECRET.TXT", "C:..\\..\\OUTSIDE\\SECRET.TXT",
                                            "\\..\\OUTSIDE\\*.*", "LINK\\SECRET.TXT", "LINK\\*.*",
                                            (p.base / "outside" / "SECRET.TXT").string(), "CON\\..\\..\\X"};
    std::vector<String> constants;
    for (const std::string& name : names) constants.push_back(p.text(name));
    const String input = p.text("I"), output = p.text("O"), append = p.text("A"), target = p.text("STOLEN.TXT"),
                 up = p.text(".."), link_dir = p.text("LINK"), link_sub = p.text("LINK\\NEW");
    std::vector<int> failures;
    const int error = p.run([&](basic::Basic& b) {
        for (const String& name : constants) {
            for (const String* mode : {&input, &output, &append}) {
                failures.push_back(p.trap(b, [&] { basic::open(b, 1, *mode, name); }));
                // Should an open succeed, the channel must not stay open, or the next try would
                // fail with 55 and hide it. Closing a channel that is not open is no error.
                basic::close(b, 1);
            }
            failures.push_back(p.trap(b, [&] { basic::kill(b, name); }));
            failures.push_back(p.trap(b, [&] { basic::name(b, name, target); }));
            failures.push_back(p.trap(b, [&] { basic::chdir(b, name); }));
            failures.push_back(p.trap(b, [&] { basic::mkdir(b, name); }));
            failures.push_back(p.trap(b, [&] { basic::rmdir(b, name); }));
        }
        failures.push_back(p.trap(b, [&] { basic::chdir(b, up); }));
        failures.push_back(p.trap(b, [&] { basic::rmdir(b, link_dir); }));
        failures.push_back(p.trap(b, [&] { basic::mkdir(b, link_sub); }));
    });
    EXPECT_EQ(error, 0);
    // Eight attempts belong to one name, in the order of the loop: attempt 21 is name 21 / 8 = 2,
    // counted from 0, and statement 21 % 8 = 5, the chdir. Attempts 56 to 58 are the three after
    // the loop.
    for (std::size_t k = 0; k < failures.size(); ++k) EXPECT_NE(failures[k], 0) << "attempt " << k;
    EXPECT_EQ(p.file("../outside/SECRET.TXT"), "secret");
    // One entry means that no file or directory was made beside SECRET.TXT.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(p.base / "outside"), {}), 1);
    EXPECT_EQ(p.file("KEEP.TXT"), "keep");
    EXPECT_FALSE(std::filesystem::exists(p.drive / "STOLEN.TXT"));
}

/*
 * Exercises DOS file handles through a DosClient: create, open, read, write, seek, close and
 * commit, the console and null devices, and the buffering of writes to the host. The DosHandles
 * tests run once on C:, whose files lie in a host directory, and once on A:, the memory card. The
 * DosCommit and DosWriteBuffer tests look at host files between calls: the first write of a run
 * goes through, while later ones to the same file wait until the buffer overflows, a different
 * call is made or the file is closed. Where the host takes every write at once, those tests skip
 * themselves.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/devices/card_slot.hpp"
#include "platform/devices/clock.hpp"
#include "platform/devices/memory_card.hpp"
#include "platform/dos/dos_error.hpp"
#include "platform/dos/pending_write.hpp"
#include "platform_dos/dos_client.hpp"

using namespace platform;
using dos_test::DosClient;

namespace {
// The card lets the same tests run on A: too. 512 is its sector size and 64 KiB its capacity, and
// the growth test relies on the capacity being below 500000 bytes.
platform::MachineConfig with_card() {
    platform::MachineConfig config;
    config.card = std::make_shared<MemoryCard>(MemoryCard::formatted(512, 64 * 1024));
    return config;
}

// Each test gets its own machine, so files, handles and the clock start afresh. `dos` refers to
// the machine, which must therefore be declared first.
class DosHandles : public testing::TestWithParam<const char*> {
protected:
    std::unique_ptr<Machine> machine = std::make_unique<Machine>(with_card());
    DosClient dos{*machine};
    std::string drive = GetParam();
    std::string name(const std::string& file) const { return drive + file; }
    // The file's bytes as the drive keeps them.
    std::string stored(const std::string& file) {
        // Reads by name through the drive, not through a handle, so the check does not lean on the
        // handle calls under test. An absent file gives "(missing)", which keeps it apart from an
        // empty one.
        auto bytes = machine->dos().read_file(name(file));
        return bytes ? std::string(bytes->begin(), bytes->end()) : "(missing)";
    }
};
}  // namespace

TEST_P(DosHandles, CreateWriteSeekReadAndCut) {
    const auto made = dos.create(name("NOTES.TXT"));
    ASSERT_FALSE(made.carry);
    EXPECT_GE(made.ax, 5) << "handles 0 to 4 are the standard devices";
    EXPECT_EQ(dos.write(made.ax, "hello, world").ax, 12);
    // Method 0 counts from the start. Offset 7 is the w of "world", so five bytes are replaced in
    // place and the length remains 12.
    EXPECT_EQ(dos.seek(made.ax, 0, 7).ax, 7);
    EXPECT_EQ(dos.write(made.ax, "WORLD").ax, 5);
    const auto end = dos.seek(made.ax, 2, 0);
    EXPECT_EQ(end.ax, 12) << "seek from the end gives the length";
    // Method 1 counts from the current position, which is 12 after the seek to the end, so -3
    // gives 9. R, L and D are left from there, and a read of 100 bytes returns just those three.
    EXPECT_EQ(dos.seek(made.ax, 1, -3).ax, 9) << "from the current position, backwards";
    EXPECT_EQ(dos.read(made.ax, 100), "RLD");
    EXPECT_FALSE(dos.close(made.ax).carry);
    EXPECT_EQ(stored("NOTES.TXT"), "hello, WORLD");

    // Writing nothing cuts the file at the position; writing past the end leaves zeros.
    const auto again = dos.open(name("notes.txt"), 2);
    ASSERT_FALSE(again.carry);
    // The empty write at 5 sets the length to 5. The next write, at 8, makes the file nine bytes
    // long with zeros at offsets 5 to 7.
    dos.seek(again.ax, 0, 5);
    EXPECT_EQ(dos.write(again.ax, "").ax, 0);
    dos.seek(again.ax, 0, 8);
    dos.write(again.ax, "!");
    dos.close(again.ax);
    // The length is given because the literal contains zero bytes, and a conversion without it
    // would stop at the first.
    EXPECT_EQ(stored("NOTES.TXT"), std::string("hello\0\0\0!", 9));

    // Creating an existing file empties it.
    const auto emptied = dos.create(name("NOTES.TXT"));
    dos.close(emptied.ax);
    EXPECT_EQ(stored("NOTES.TXT"), "");
}

TEST_P(DosHandles, AccessModesAndBadHandles) {
    const auto made = dos.create(name("DATA.BIN"));
    dos.write(made.ax, "abc");
    dos.close(made.ax);

    // Mode 0 opens for reading, 1 for writing and 2 for both. A handle refuses the operation its
    // mode leaves out, while mode 3 is already refused by the open.
    const auto reading = dos.open(name("DATA.BIN"), 0);
    EXPECT_EQ(dos.write(reading.ax, "x").ax, dos_error::access_denied);
    const auto writing = dos.open(name("DATA.BIN"), 1);
    dos_test::Result result;
    // The return value is the text that was read, so the carry flag and AX come back through the
    // third argument.
    dos.read(writing.ax, 1, &result);
    EXPECT_TRUE(result.carry);
    EXPECT_EQ(result.ax, dos_error::access_denied);
    EXPECT_EQ(dos.open(name("DATA.BIN"), 3).ax, dos_error::invalid_access);
    EXPECT_EQ(dos.open(name("MISSING.BIN"), 0).ax, dos_error::file_not_found);
    EXPECT_EQ(dos.open(name("NOWHERE\\X.BIN"), 0).ax, dos_error::path_not_found);
    dos.close(reading.ax);
    EXPECT_EQ(dos.close(reading.ax).ax, dos_error::invalid_handle) << "closed twice";
    // 19 is the last slot of the twenty-entry handle table and is not in use, while 99 lies
    // outside the table. Both give the same error as a closed handle.
    EXPECT_EQ(dos.close(19).ax, dos_error::invalid_handle);
    EXPECT_EQ(dos.read(99, 1, &result), "");
    EXPECT_EQ(result.ax, dos_error::invalid_handle);
}

TEST_P(DosHandles, TwentyHandlesPerProcess) {
    std::vector<std::uint16_t> handles;
    // The handles are kept open on purpose until a create fails. The file names use the number of
    // handles so far, so no file is created twice.
    for (;;) {
        const auto opened = dos.create(name("F" + std::to_string(handles.size()) + ".TMP"));
        if (opened.carry) {
            EXPECT_EQ(opened.ax, dos_error::too_many_open_files);
            break;
        }
        handles.push_back(opened.ax);
    }
    EXPECT_EQ(handles.size(), 15u) << "20 handles, 5 of them standard";
    dos.close(handles.back());
    EXPECT_FALSE(dos.create(name("ONEMORE.TMP")).carry) << "a closed handle is free again";
}

TEST_P(DosHandles, ClosingAWrittenFileStampsItWithTheClock) {
    // The file is created at one pinned time and closed at another, so the stamp shows which of
    // the two moments counts.
    machine->clock().pin({1995, 3, 7, 14, 30, 20, 0});
    const auto made = dos.create(name("STAMP.TXT"));
    dos.write(made.ax, "x");
    machine->clock().pin({1996, 12, 24, 18, 0, 44, 0});
    dos.close(made.ax);
    ASSERT_FALSE(dos.find_first(name("STAMP.TXT"), 0).carry);
    // A date packs the years since 1980, the month and the day: 16 << 9 | 12 << 5 | 24 is 8600.
    // The time packs hours, minutes and two-second units, so 44 seconds are stored as 22.
    EXPECT_EQ(dos.dta_word(0x18), ((1996 - 1980) << 9) | (12 << 5) | 24);
    EXPECT_EQ(dos.dta_word(0x16), (18 << 11) | (0 << 5) | 22) << "seconds in units of two";
}

INSTANTIATE_TEST_SUITE_P(Drives, DosHandles, testing::Values("C:", "A:"));

TEST(DosDevices, ConsoleAndNullByHandleAndByName) {
    Machine machine;
    DosClient dos(machine);
    EXPECT_EQ(dos.write(1, "to the screen").ax, 13);
    // The test makes neither SUB nor CON.TXT on C:. The name alone selects the console, so the
    // open succeeds and the write lands in the same transcript as the one through handle 1.
    const auto con = dos.open("C:\\SUB\\CON.TXT", 1);
    ASSERT_FALSE(con.carry) << "a device name is the device in any directory, with any extension";
    dos.write(con.ax, "!");
    EXPECT_EQ(std::string(machine.transcript().begin(), machine.transcript().end()), "to the screen!");
    const auto nul = dos.create("NUL");
    // The null device reports all four bytes as written and gives nothing back.
    EXPECT_EQ(dos.write(nul.ax, "gone").ax, 4);
    EXPECT_EQ(dos.read(nul.ax, 10), "");
    EXPECT_EQ(dos.open("AUX", 2).ax, dos_error::access_denied) << "no other device is reachable by name";
    EXPECT_EQ(dos.remove("CON").ax, dos_error::access_denied);
    EXPECT_TRUE(std::filesystem::is_empty(machine.dos().drive_c().root())) << "no host file was made";
}

TEST(DosProcesses, ProgramEndClosesItsFiles) {
    Machine machine;
    machine.clock().pin({2001, 2, 3, 4, 5, 6, 0});
    // mov ax,3C00h; mov cx,0; mov dx,011Eh; int 21h; mov bx,5; mov ax,4000h; mov cx,1;
    // mov dx,011Eh; int 21h; mov ax,4C00h; int 21h; "K.TXT",0 — the file is never closed.
    const std::vector<std::uint8_t> program = {0xB8, 0x00, 0x3C, 0xB9, 0x00, 0x00, 0xBA, 0x1E, 0x01, 0xCD, 0x21,
                                               0xBB, 0x05, 0x00, 0xB8, 0x00, 0x40, 0xB9, 0x01, 0x00, 0xBA, 0x1E,
                                               0x01, 0xCD, 0x21, 0xB8, 0x00, 0x4C, 0xCD, 0x21, 'K', '.', 'T',
                                               'X', 'T', 0};
    // A COM program is loaded at offset 100h, and its 30 bytes of code put the name at 100h + 1Eh
    // = 011Eh, the value loaded into DX. The same address serves as the write buffer, so the byte
    // written is K. BX is fixed at 5, the first handle after the standard ones; a change to the
    // code's length must move both addresses.
    machine.dos().add_builtin_file("LEAVE.COM", program);
    EXPECT_EQ(machine.run_command("LEAVE"), 0);
    DosClient dos(machine);
    ASSERT_FALSE(dos.find_first("K.TXT", 0).carry);
    EXPECT_EQ(dos.dta_word(0x1A), 1) << "the byte was written through handle 5";
    EXPECT_EQ(dos.dta_word(0x18), ((2001 - 1980) << 9) | (2 << 5) | 3) << "stamped at the close DOS made";
    std::vector<std::uint16_t> handles;
    for (int k = 0; k < 15; ++k) handles.push_back(dos.create("G" + std::to_string(k)).ax);
    EXPECT_EQ(handles.front(), 5) << "the ended program's handle went back";
}

TEST_P(DosHandles, WritingNothingWhereTheFileCannotGrowFails) {
    // Beyond what the drive holds: the card's room, or the largest host file.
    const std::int32_t beyond = drive == "C:" ? std::int32_t(0x80000010u) : 500000;
    const auto made = dos.create(name("GROW.DAT"));
    ASSERT_FALSE(made.carry);
    dos.write(made.ax, "kept");
    // On C: the offset is 80000010h, above 2 GiB, passed as a negative 32-bit number with the same
    // bits. On A: it is 500000, more than the 65536-byte card can hold.
    dos.seek(made.ax, 0, beyond);
    // An empty write sets the length to the position, which here would mean growing the file. It
    // must fail and leave the four bytes as they were.
    const auto grown = dos.write(made.ax, "");
    EXPECT_TRUE(grown.carry);
    EXPECT_EQ(grown.ax, dos_error::access_denied);
    dos.close(made.ax);
    EXPECT_EQ(stored("GROW.DAT"), "kept");
}

TEST(DosCommit, CommittingAFilePutsWhatWaitsInItsBufferOnTheHost) {
    Machine machine;
    DosClient dos(machine);
    const auto made = dos.create("C:COMMIT.DAT");
    ASSERT_FALSE(made.carry);
    // The first write starts a run and goes through, and the second one waits. That leaves the
    // commit something to put on the host.
    dos.write(made.ax, "first ");
    dos.write(made.ax, "second");
    const auto host_path = machine.dos().drive_c().root() / "COMMIT.DAT";
    // The second write waits in the buffer, where the host can set room aside for one.
    if (dos_test::host_file(host_path) != "first ") GTEST_SKIP() << "this host file system takes every write at once";
    // Function 68h commits the handle in BX. The waiting "second" must reach the host while the
    // handle is still open.
    EXPECT_FALSE(dos.call(0x6800, made.ax).carry);
    EXPECT_EQ(dos_test::host_file(host_path), "first second");
    const auto bad = dos.call(0x6800, 19);
    EXPECT_TRUE(bad.carry);
    EXPECT_EQ(bad.ax, dos_error::invalid_handle);
    dos.close(made.ax);
}

TEST(DosWriteBuffer, AWriteWaitsUntilACallTouchesAnythingElse) {
    Machine machine;
    DosClient dos(machine);
    const std::uint16_t a = dos.create("C:A.DAT").ax, b = dos.create("C:B.DAT").ax;
    const auto root = machine.dos().drive_c().root();
    const auto on_host = [&] { return dos_test::host_file(root / "A.DAT") + "|" + dos_test::host_file(root / "B.DAT"); };
    // a1 starts a run and goes to the host, while a2 follows it and waits. If a2 is already there,
    // no write is held back and the steps below do not apply.
    dos.write(a, "a1");
    dos.write(a, "a2");
    if (on_host() == "a1a2|") GTEST_SKIP() << "this host file system takes every write at once";
    // One call and what the host holds in both files directly after it. The steps share one
    // machine, so each expectation starts from what the step before it left, and inserting a step
    // changes those behind it.
    struct Step {
        const char* call;
        std::function<void()> make;
        const char* on_host;  // A.DAT|B.DAT afterwards
    };
    const Step steps[] = {
        {"a write to another file", [&] { dos.write(b, "b1"); }, "a1a2|b1"},
        {"a write that follows it", [&] { dos.write(b, "b2"); }, "a1a2|b1"},
        {"a write to the first file again", [&] { dos.write(a, "a3"); }, "a1a2a3|b1b2"},
        {"a write that follows that one", [&] { dos.write(a, "a4"); }, "a1a2a3|b1b2"},
        {"another file function", [&] { dos.set_dta(); }, "a1a2a3a4|b1b2"},
        {"a write after it", [&] { dos.write(a, "a5"); }, "a1a2a3a4a5|b1b2"},
        {"a write that follows that one", [&] { dos.write(a, "a6"); }, "a1a2a3a4a5|b1b2"},
        {"a seek in another file", [&] { dos.seek(b, 0, 0); }, "a1a2a3a4a5a6|b1b2"},
    };
    // For example, b1 first puts the waiting a2 on the host and then goes through itself, while b2
    // waits until a3 is written to the other file. Setting the transfer area writes no file data,
    // yet it empties the buffer too, so a5 begins a new run and goes through at once.
    for (const Step& step : steps) {
        step.make();
        EXPECT_EQ(on_host(), step.on_host) << "after " << step.call;
    }
    dos.close(a);
    dos.close(b);
}

// A run of writes waits in a buffer of fixed size: a write that fills it
// exactly still waits, the next one puts the full buffer on the host first.
TEST(DosWriteBuffer, ARunWaitsUntilItsBufferIsFull) {
    Machine machine;
    DosClient dos(machine);
    const std::uint16_t handle = dos.create("C:RUN.DAT").ax;
    const auto on_host = [&] { return dos_test::host_file(machine.dos().drive_c().root() / "RUN.DAT"); };
    // This is two bytes short of the capacity, so that "xy" fills the buffer exactly. The "<" does
    // not count, as it has already gone to the host.
    const std::string most(PendingWrite::capacity - 2, 'm');
    dos.write(handle, "<");  // the first write of a run goes through
    dos.write(handle, most);
    if (on_host() != "<") GTEST_SKIP() << "this host file system takes every write at once";
    dos.write(handle, "xy");
    EXPECT_EQ(on_host(), "<") << "the buffer is full and waits";
    // The z no longer fits. The full buffer goes out, and z waits in its place until the close.
    dos.write(handle, "z");
    EXPECT_EQ(on_host(), "<" + most + "xy") << "the full buffer went to the host before the byte behind it";
    dos.close(handle);
    EXPECT_EQ(on_host(), "<" + most + "xyz");
}

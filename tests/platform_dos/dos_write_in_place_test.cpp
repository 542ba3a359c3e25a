// Function 40h made in place leaves what the interrupt leaves: the file, every
// register and flag, the frame below the stack and the instruction count.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <tuple>

#include "platform/dos/dos_error.hpp"
#include "platform/memory.hpp"
#include "platform_dos/dos_client.hpp"

using namespace platform;
using dos_test::DosClient;

namespace {

// The stack pointer at the moment of the call. An interrupt pushes FLAGS, CS and IP, so its frame
// takes the six bytes from 03FAh to 03FFh.
constexpr std::uint16_t stack_top = 0x0400;

// A machine with C:OUT.DAT open for writing, ten bytes written to it and
// left in the client's buffer.
struct Writer {
    // Each member below needs the one above it: the client is built on the machine, and creating
    // the file needs the client.
    Machine machine;
    DosClient dos{machine};
    std::uint16_t handle = dos.create("C:OUT.DAT").ax;

    Writer() { dos.write(handle, "0123456789"); }

    // The registers of a write of `count` bytes of the buffer, as a program loads them.
    void load(std::uint16_t count, std::uint16_t flags) {
        // DS:DX points at the client's buffer. CS:IP is set to 1234:0100 so that the return
        // address in the frame has a known value on both machines.
        auto& r = machine.regs();
        r.ax = 0x4000;
        r.bx = handle;
        r.cx = count;
        r.dx = DosClient::buffer_offset;
        r.ds = DosClient::scratch_seg;
        r.ss = machine.dos().shell_psp();
        r.sp = stack_top;
        r.cs = 0x1234;
        r.ip = 0x0100;
        r.flags = flags;
        // Filling the place of the frame with AAh shows later whether anything was pushed there.
        machine.memory().fill(r.ss, stack_top - 6, 6, 0xAA);
    }
    std::array<std::uint16_t, 3> below_stack() const {
        // From the lowest address up, an interrupt's frame reads as IP, CS and FLAGS.
        return machine.memory().read_words<3>(machine.regs().ss, stack_top - 6);
    }
    // Closes the handle first, so that waiting bytes reach the host file. The close is itself a
    // DOS call that changes registers, so this belongs after the register checks and can be used
    // once for a handle.
    std::string on_host() {
        dos.close(handle);
        return dos_test::host_file(machine.dos().drive_c().root() / "OUT.DAT");
    }
};

// One situation for a write of `count` bytes entered with `flags`. The comparison test accepts an
// empty `before`, but the refusal test calls it unchecked, so the cases there must supply one.
struct Case {
    const char* what;
    std::uint16_t count;
    std::uint16_t flags;
    std::function<void(Writer&)> before;  // DOS calls and faults before the registers are loaded
};

TEST(DosWriteInPlace, LeavesWhatTheInterruptLeaves) {
    const Case cases[] = {
        {"a write, carry set before it", 4, flag::fixed_ones | flag::interrupt | flag::carry | flag::zero, {}},
        {"a write with interrupts off", 10, flag::fixed_ones | flag::direction, {}},
        {"a write behind bytes waiting in the file's buffer", 6, flag::fixed_ones | flag::interrupt,
         [](Writer& w) { w.dos.write(w.handle, "abc"); }},
        {"a write where the file was moved away from its end", 3, flag::fixed_ones | flag::interrupt,
         [](Writer& w) {
             w.dos.write(w.handle, "abc");
             w.dos.seek(w.handle, 0, 2);
         }},
        {"a write of nothing, which sets the file's end", 0, flag::fixed_ones | flag::interrupt,
         [](Writer& w) { w.dos.seek(w.handle, 0, 3); }},
        {"a write the disk takes none of", 4, flag::fixed_ones | flag::interrupt,
         [](Writer& w) { w.machine.dos().files().inject_zero_byte_writes(1); }},
        {"a write through a handle opened for reading", 4, flag::fixed_ones | flag::interrupt,
         [](Writer& w) { w.handle = w.dos.open("C:OUT.DAT", 0).ax; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both machines are prepared by the same steps. One then writes through interrupt 21h and
        // the other through write_in_place, so a difference found below comes from the route
        // taken.
        Writer called, in_place;
        for (Writer* w : {&called, &in_place}) {
            if (c.before) c.before(*w);
            w->load(c.count, c.flags);
        }
        // The counts are taken after the preparation and compared as differences, so that only the
        // write itself is measured.
        const std::uint64_t called_from = called.machine.instructions_executed();
        const std::uint64_t in_place_from = in_place.machine.instructions_executed();
        called.machine.call_interrupt(0x21);
        // A false result means that the write was declined, and the comparisons below would then
        // say nothing about it, so the test stops here.
        ASSERT_TRUE(in_place.machine.dos().files().write_in_place(in_place.machine.dos().current_psp()));

        const Registers& expected = called.machine.regs();
        const Registers& got = in_place.machine.regs();
        EXPECT_EQ(got.ax, expected.ax);
        EXPECT_EQ(got.flags, expected.flags);
        // The remaining registers are compared in a loop that prints the name of the one that
        // differs.
        for (const auto& [name, a, b] : {std::tuple{"BX", got.bx, expected.bx}, {"CX", got.cx, expected.cx},
                                         {"DX", got.dx, expected.dx}, {"SP", got.sp, expected.sp},
                                         {"CS", got.cs, expected.cs}, {"IP", got.ip, expected.ip},
                                         {"DS", got.ds, expected.ds}, {"SS", got.ss, expected.ss}})
            EXPECT_EQ(a, b) << name;
        // The pushed words stay in memory below SP after the interrupt has returned. The write in
        // place must leave the same words there, although it does not go through the interrupt.
        EXPECT_EQ(in_place.below_stack(), called.below_stack()) << "the frame the call leaves";
        EXPECT_EQ(in_place.machine.instructions_executed() - in_place_from,
                  called.machine.instructions_executed() - called_from);
        // This comes last because on_host closes the files and so changes both machines.
        EXPECT_EQ(in_place.on_host(), called.on_host());
    }
}

// Writes to two files in turn, made in place on one machine and through the
// interrupt on the other: after every write each host file holds the same
// bytes on both (a write to one file puts the other's waiting bytes on the
// host), also for a buffer that wraps at its segment's end.
TEST(DosWriteInPlace, PutsTheSameBytesOnTheHostAtTheSameMoments) {
    // Two files on one machine, so that writes can alternate between them. The handles are created
    // before the constructor body runs, and that body overwrites the whole scratch segment the
    // client works in.
    struct TwoFiles {
        Machine machine;
        DosClient dos{machine};
        std::uint16_t handles[2] = {dos.create("C:ONE.DAT").ax, dos.create("C:TWO.DAT").ax};
        TwoFiles() {
            // The counter has 32 bits because a 16-bit one would never reach 10000h. Each byte
            // follows from its offset, so the files show which offsets were read: FFFDh to FFFFh
            // hold 238, 245 and 252, and 0 to 2 hold 3, 10 and 17.
            for (std::uint32_t offset = 0; offset < 0x10000; ++offset)
                machine.memory().write8(DosClient::scratch_seg, std::uint16_t(offset), std::uint8_t(offset * 7 + 3));
        }
        void load(std::uint16_t handle, std::uint16_t offset, std::uint16_t count) {
            auto& r = machine.regs();
            r.ax = 0x4000;
            r.bx = handle;
            r.cx = count;
            r.dx = offset;
            r.ds = DosClient::scratch_seg;
            r.ss = machine.dos().shell_psp();
            r.sp = stack_top;
            r.flags = flag::fixed_ones | flag::interrupt;
        }
        // Reads the host file without closing the handle, so bytes still waiting in the buffer are
        // absent. That is what makes the moment of writing visible.
        std::string on_host(const char* name) { return dos_test::host_file(machine.dos().drive_c().root() / name); }
    };
    // The writes run in this order on the same two files. An offset of FFFDh with a count of 6
    // takes three bytes from the end of the segment and three from its start.
    const struct {
        const char* what;
        int file;
        std::uint16_t offset, count;
    } writes[] = {
        {"to the first file", 0, DosClient::buffer_offset, 5},
        {"to it again, behind", 0, DosClient::buffer_offset, 3},
        {"to the second file", 1, DosClient::buffer_offset, 4},
        {"from a buffer that wraps at the segment's end", 1, 0xFFFD, 6},
        {"to the first again, wrapping", 0, 0xFFFD, 6},
        {"nothing to the second, which cuts it", 1, 0, 0},
    };
    TwoFiles called, in_place;
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        called.load(called.handles[w.file], w.offset, w.count);
        in_place.load(in_place.handles[w.file], w.offset, w.count);
        called.machine.call_interrupt(0x21);
        ASSERT_TRUE(in_place.machine.dos().files().write_in_place(in_place.machine.dos().current_psp()));
        EXPECT_EQ(in_place.machine.regs().ax, called.machine.regs().ax);
        EXPECT_EQ(in_place.machine.regs().flags, called.machine.regs().flags);
        for (const char* name : {"ONE.DAT", "TWO.DAT"}) EXPECT_EQ(in_place.on_host(name), called.on_host(name)) << name;
    }
    // The first file was given 5 + 3 + 6 bytes. The last write, though empty, goes to the second
    // file and so puts on the host whatever still waited for the first.
    EXPECT_EQ(called.on_host("ONE.DAT").size(), 14u) << "the first file's bytes reached the host before it closed";
}

// In these cases write_in_place must return false and leave AX, FLAGS and the bytes below the
// stack as they were, so that the interrupt can still be made with the same registers.
TEST(DosWriteInPlace, IsRefusedWhereTheCallMustBeMade) {
    const Case cases[] = {
        {"interrupt 21h hooked", 4, flag::fixed_ones,
         [](Writer& w) { w.machine.set_vector(0x21, {0x0000, DosClient::scratch_seg}); }},
        {"a handle on the console", 4, flag::fixed_ones, [](Writer& w) { w.machine.regs().bx = 1; }},
        {"a handle that is not open", 4, flag::fixed_ones, [](Writer& w) { w.machine.regs().bx = 19; }},
        {"a critical error waiting on drive C", 4, flag::fixed_ones,
         [](Writer& w) { w.machine.dos().files().inject_critical_error('C', critical_code::not_ready); }},
        {"another function", 4, flag::fixed_ones, [](Writer& w) { w.machine.regs().ax = 0x3F00; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Writer w;
        w.load(c.count, c.flags);
        // Here this runs after load, unlike in the comparison test, so that a case can replace a
        // register just loaded, such as BX with 1 for the console. A DOS call at this point would
        // disturb the prepared registers.
        c.before(w);  // nothing here calls DOS
        // This is a copy and not a reference, so it keeps the values from before the attempt.
        const Registers before = w.machine.regs();
        EXPECT_FALSE(w.machine.dos().files().write_in_place(w.machine.dos().current_psp()));
        EXPECT_EQ(w.machine.regs().ax, before.ax);
        EXPECT_EQ(w.machine.regs().flags, before.flags);
        EXPECT_EQ(w.below_stack(), (std::array<std::uint16_t, 3>{0xAAAA, 0xAAAA, 0xAAAA}));
    }
}

}  // namespace

/*
 * Drives DOS memory allocation through INT 21h and compares the results with the arena's largest
 * free block. A helper loads the registers, raises the interrupt and hands back AX, BX and carry.
 * One test allocates, resizes and releases directly; the other runs two tiny COM programs and
 * checks what their endings leave allocated. Each test reads the largest block first, because
 * later expectations are differences from it.
 */
#include <gtest/gtest.h>

#include "platform/dos/dos.hpp"
#include "platform/machine.hpp"

using platform::Machine;

namespace {
struct Call {
    std::uint16_t ax = 0, bx = 0;
    bool carry = false;
};

// SS:SP is set anew for each call, since the interrupt pushes its frame there. ES matters to 49h
// and 4Ah, which take the block's segment in it.
Call dos(Machine& machine, std::uint16_t ax, std::uint16_t bx, std::uint16_t es = 0) {
    auto& r = machine.regs();
    r.ss = machine.dos().shell_psp();
    r.sp = 0x0400;
    r.ax = ax;
    r.bx = bx;
    r.es = es;
    machine.call_interrupt(0x21);
    return {r.ax, r.bx, r.carry()};
}
}  // namespace

TEST(DosMemory, AllocateResizeAndReleaseKeepTheChainWhole) {
    auto machine = std::make_unique<Machine>();
    const std::uint16_t largest = machine->dos().arena().largest_free();

    const Call too_much = dos(*machine, 0x4800, 0xFFFF);
    EXPECT_TRUE(too_much.carry);
    EXPECT_EQ(too_much.ax, 8);
    EXPECT_EQ(too_much.bx, largest) << "a failed allocation reports the largest block";

    const Call a = dos(*machine, 0x4800, 0x100);
    const Call b = dos(*machine, 0x4800, 0x100);
    ASSERT_FALSE(a.carry);
    ASSERT_FALSE(b.carry);
    EXPECT_EQ(b.ax, a.ax + 0x101) << "first fit, one paragraph of MCB between blocks";

    const Call grow_a = dos(*machine, 0x4A00, 0x200, a.ax);
    EXPECT_TRUE(grow_a.carry) << "a block cannot grow into its allocated neighbour";
    EXPECT_EQ(grow_a.bx, 0x100);

    // With L paragraphs free at the start, A took 100h and B's MCB one more, so B can reach at
    // most L - 101h.
    const Call max_b = dos(*machine, 0x4A00, 0xFFFF, b.ax);
    EXPECT_TRUE(max_b.carry) << "4Ah with FFFFh fails and reports the most the block can have";
    EXPECT_EQ(max_b.bx, largest - 0x101) << "its own 100h, the free MCB and the rest";

    EXPECT_FALSE(dos(*machine, 0x4900, 0, a.ax).carry);
    EXPECT_FALSE(dos(*machine, 0x4900, 0, b.ax).carry);
    EXPECT_EQ(machine->dos().arena().largest_free(), largest) << "released neighbours merge again";
    const Call twice = dos(*machine, 0x4900, 0, 0x1234);
    EXPECT_TRUE(twice.carry);
    EXPECT_EQ(twice.ax, 9) << "not a block";
}

TEST(DosMemory, ResidentProgramKeepsItsBlockAndOthersGiveTheirsBack) {
    auto machine = std::make_unique<Machine>();
    const std::uint16_t largest = machine->dos().arena().largest_free();
    // A program that only ends: mov ax,4C05h; int 21h.
    machine->dos().add_builtin_file("END5.COM", {0xB8, 0x05, 0x4C, 0xCD, 0x21});
    EXPECT_EQ(machine->run_command("END5"), 5);
    EXPECT_EQ(machine->dos().arena().largest_free(), largest) << "EXEC's block is freed at the end";
    // Stays resident with 20h paragraphs: mov dx,20h; mov ax,3100h; int 21h.
    machine->dos().add_builtin_file("TSR.COM", {0xBA, 0x20, 0x00, 0xB8, 0x00, 0x31, 0xCD, 0x21});
    EXPECT_EQ(machine->run_command("TSR"), 0);
    // The resident block's 20h paragraphs and one for the MCB behind it are gone from the free
    // space.
    EXPECT_EQ(machine->dos().arena().largest_free(), largest - 0x21);
    // The high byte 3 is the kind of ending, the low byte the 0 passed in AL.
    EXPECT_EQ(machine->dos().last_return_code(), 0x0300) << "4Dh reports ending as resident";
}

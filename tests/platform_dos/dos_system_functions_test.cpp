/*
 * Checks DOS calls for interrupt vectors, the version and device information, and what happens
 * when a function is not offered. Requests go through DosClient::call, which takes AX first, then
 * BX, CX and DX. Values missing from its result are read from the machine's registers.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "platform_dos/dos_client.hpp"

using dos_test::DosClient;
using platform::Machine;

TEST(DosSystemFunctions, VectorsVersionAndDeviceInformation) {
    Machine machine;
    DosClient dos(machine);
    auto& r = machine.regs();
    // Function 25h sets the vector numbered in AL to DS:DX, and 35h returns it in ES:BX.
    dos.call(0x2560, 0, 0, 0x5678);  // DS is the client's scratch segment
    EXPECT_EQ(machine.vector(0x60), (platform::FarPtr{0x5678, DosClient::scratch_seg}));
    dos.call(0x3560);
    EXPECT_EQ(r.es, DosClient::scratch_seg);
    EXPECT_EQ(r.bx, 0x5678);
    // AL holds the major version, 2, and AH the minor one, 0Bh or 11.
    EXPECT_EQ(dos.call(0x3000).ax, 0x0B02) << "version 2.11";

    const std::uint16_t standard[] = {0x80D3, 0x80D3, 0x80D3, 0x80C4, 0xA0C0};  // CON three times, AUX, PRN
    for (std::uint16_t handle = 0; handle < 5; ++handle) {
        const auto info = dos.call(0x4400, handle);
        EXPECT_FALSE(info.carry) << handle;
        EXPECT_EQ(info.dx, standard[handle]) << "handle " << handle;
    }
    // Closing and reopening gives a handle through which nothing has been written. Bit 6 (40h)
    // stays set until the first write and the low bits hold the drive, so 42h becomes 02h.
    dos.close(dos.create("C:NEW.TXT").ax);
    const std::uint16_t file = dos.open("C:NEW.TXT", 2).ax;
    EXPECT_EQ(dos.call(0x4400, file).dx, 0x0042) << "a file on C: (drive 2), nothing written since it was opened";
    dos.write(file, "x");
    EXPECT_EQ(dos.call(0x4400, file).dx, 0x0002) << "written";
    const auto closed = dos.call(0x4400, 9);
    EXPECT_TRUE(closed.carry);
    EXPECT_EQ(closed.ax, 6) << "no such handle";
}

TEST(DosSystemFunctions, AFunctionNotOfferedEndsTheRunNamingItAndWhereItWasCalled) {
    Machine machine;
    DosClient dos(machine);
    char called_at[16];
    // The message names the INT instruction itself, which is two bytes long and so starts two
    // bytes before the stop address.
    std::snprintf(called_at, sizeof called_at, "%04X:%04X", machine.stop_address().segment,
                  std::uint16_t(machine.stop_address().offset - 2));
    for (const auto& [ax, name] : {std::pair{0x5F00, "5Fh"}, std::pair{0x4401, "44h 01h"}}) {
        // A call that returns normally counts as a failure. The try block is inside the loop, so
        // the second function is tested after the first has thrown.
        try {
            dos.call(std::uint16_t(ax));
            ADD_FAILURE() << name << " passed for done";
        } catch (const platform::MachineFault& fault) {
            EXPECT_EQ(fault.what(), "machine fault: DOS function " + std::string(name) + " is not provided (called at " +
                                        called_at + ")");
        }
    }
}

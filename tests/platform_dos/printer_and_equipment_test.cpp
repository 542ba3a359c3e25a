/*
 * Checks the printer and equipment services of the BIOS by raising interrupts 17h and 11h on a
 * machine and reading the registers they leave. The printer is a host file named in the
 * configuration, and bytes reach it both through the BIOS and through DOS handle 4. Error
 * conditions are either set by the test or come from a host file that refuses every write.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/bios/equipment_bios.hpp"
#include "platform/devices/printer.hpp"
#include "platform_dos/dos_client.hpp"

using namespace platform;

namespace {
// Puts the function in AH, the byte in AL and the printer number in DX, and returns the status
// from AH. Function 00h prints the byte, 02h only asks for the status. SS:SP is set first because
// no program is running that would have given the interrupt a stack.
std::uint8_t printer_call(Machine& machine, std::uint8_t function, std::uint8_t byte = 0, std::uint16_t printer = 0) {
    auto& r = machine.regs();
    r.ss = machine.dos().shell_psp();
    r.sp = 0x0400;
    r.ax = std::uint16_t((function << 8) | byte);
    r.dx = printer;
    machine.call_interrupt(0x17);
    return r.ah();
}
}  // namespace

TEST(PrinterBios, NoPrinterTimesOut) {
    Machine machine;
    EXPECT_FALSE(machine.printer().attached());
    EXPECT_EQ(printer_call(machine, 0x00, 'x'), printer_status::time_out);
    EXPECT_EQ(printer_call(machine, 0x02), printer_status::time_out);
}

TEST(PrinterBios, AnAttachedPrinterAppendsToItsFileUntilATestStopsIt) {
    const auto file = std::filesystem::temp_directory_path() / ("palmtop-printer-" + std::to_string(getpid()));
    dos_test::write_host_file(file, "before:");
    {
        MachineConfig config;
        config.printer_file = file;
        Machine machine(config);
        // 80h for not busy and 10h for selected.
        EXPECT_EQ(printer_call(machine, 0x02), 0x90) << "selected, not busy";
        for (const char c : std::string("AB\r\n")) EXPECT_EQ(printer_call(machine, 0x00, std::uint8_t(c)), 0x90);
        machine.printer().set_condition(PrinterCondition::out_of_paper);
        // C, D and E are each refused, so none of them may appear in the file compared at the end.
        EXPECT_TRUE(printer_call(machine, 0x00, 'C') & printer_status::out_of_paper);
        machine.printer().set_condition(PrinterCondition::io_error);
        EXPECT_TRUE(printer_call(machine, 0x00, 'D') & printer_status::io_error);
        EXPECT_EQ(printer_call(machine, 0x00, 'E', 1), printer_status::time_out) << "there is no second printer";
        machine.printer().set_condition(PrinterCondition::ready);
        dos_test::DosClient dos(machine);
        EXPECT_EQ(dos.write(4, "F").ax, 1) << "DOS handle 4 is the printer";
    }
    // The block above has ended and destroyed the machine, so the file is read after the printer
    // has let go of it. "before:" is still there because output is appended.
    EXPECT_EQ(dos_test::host_file(file), "before:AB\r\nF");
    std::filesystem::remove(file);
}

TEST(EquipmentBios, OneSerialPortAndTheWordLivesInTheBiosData) {
    Machine machine;
    auto& r = machine.regs();
    r.ss = machine.dos().shell_psp();
    r.sp = 0x0400;
    machine.call_interrupt(0x11);
    EXPECT_EQ((r.ax & equipment::serial_ports_mask) >> equipment::serial_ports_shift, 1);
    // 0030h has none of the serial port bits set. The second call must read the word from memory
    // again to return it.
    machine.memory().write16(layout::bios_data_seg, equipment::word_offset, 0x0030);
    machine.call_interrupt(0x11);
    EXPECT_EQ(r.ax, 0x0030) << "a test takes the serial port out of the word";
}

TEST(PrinterBios, AFileThatTakesNoMoreIsAnIoErrorNotALostByte) {
    MachineConfig config;
    // This device can be opened, but every write to it fails as if the disk were full.
    config.printer_file = "/dev/full";
    Machine machine(config);
    EXPECT_TRUE(printer_call(machine, 0x00, 'x') & printer_status::io_error);
    // Function 02h sends no byte, so the error it reports must have been kept from the call
    // before.
    EXPECT_TRUE(printer_call(machine, 0x02) & printer_status::io_error) << "the printer stays in error";
    dos_test::DosClient dos(machine);
    EXPECT_NE(dos.write(4, "F").ax, 1) << "DOS reports the byte not written";
}

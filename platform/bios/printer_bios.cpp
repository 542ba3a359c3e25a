/*
 * Answers interrupt 17h by handing calls for printer 0 to the Printer and returning its status in
 * AH.
 */
#include "platform/bios/printer_bios.hpp"

#include "platform/devices/printer.hpp"
#include "platform/machine.hpp"
#include "platform/rom_entries.hpp"

namespace platform {

void install_printer_bios(Machine& machine, Printer& printer) {
    machine.set_vector(0x17, machine.add_rom_routine(rom_entry::bios_printer, "printer BIOS (int 17h)",
                                                     [&printer](Machine& m) {
                                                         Registers& r = m.regs();
                                                         // Stands for any DX but 0, where the printer is not
                                                         // touched.
                                                         std::uint8_t status = printer_status::time_out;
                                                         if (r.dx == 0)
                                                             status = r.ah() == 0x00 ? printer.print(r.al())
                                                                                     : printer.status();
                                                         r.set_ah(status);
                                                     }));
}

}  // namespace platform

/*
 * Keeps the equipment word in the BIOS data area and answers interrupt 11h from there, so memory
 * holds the only copy.
 */
#include "platform/bios/equipment_bios.hpp"

#include "platform/machine.hpp"
#include "platform/rom_entries.hpp"

namespace platform {

void install_equipment_bios(Machine& machine) {
    machine.memory().write16(layout::bios_data_seg, equipment::word_offset, equipment::palmtop);
    machine.set_vector(0x11, machine.add_rom_routine(rom_entry::bios_equipment, "equipment BIOS (int 11h)",
                                                     [](Machine& m) {
                                                         // Read afresh on every call: a program that changes
                                                         // the word in memory gets its own value back in AX.
                                                         m.regs().ax = m.memory().read16(layout::bios_data_seg,
                                                                                         equipment::word_offset);
                                                     }));
}

}  // namespace platform

#pragma once
// Interrupt 11h: the equipment word, kept in the BIOS data area at
// 0040h:0010h as on the PC (tests change it there).  The palmtop reports one
// serial port, one printer port and the monochrome text display.
#include <cstdint>

namespace platform {

class Machine;

namespace equipment {
constexpr std::uint16_t word_offset = 0x0010;  // in the BIOS data segment
constexpr std::uint16_t serial_ports_shift = 9;  // bits 9..11
constexpr std::uint16_t serial_ports_mask = 0x0E00;
constexpr std::uint16_t palmtop = 0x4000 | (1 << serial_ports_shift) | 0x0030;
}  // namespace equipment

void install_equipment_bios(Machine& machine);

}  // namespace platform

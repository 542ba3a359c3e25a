#pragma once
// The fixed host-entry numbers of the platform's ROM routines.
#include "platform/host_entry.hpp"

namespace platform::rom_entry {
constexpr HostEntryId stop = 0x0000;
constexpr HostEntryId overflow_default = 0x0001;
constexpr HostEntryId dos_int20 = 0x0010;
constexpr HostEntryId dos_int21 = 0x0011;
constexpr HostEntryId dos_ctrl_break = 0x0013;
constexpr HostEntryId dos_critical_error = 0x0014;
constexpr HostEntryId bios_equipment = 0x0040;
constexpr HostEntryId bios_printer = 0x0041;
constexpr HostEntryId palmtop_bios = 0x0020;
constexpr HostEntryId window_services = 0x0021;
constexpr HostEntryId bios_first = 0x0030;  // 0x0030..0x00FF: BIOS and devices
constexpr HostEntryId bios_video = 0x0030;
constexpr HostEntryId bios_keyboard = 0x0031;
constexpr HostEntryId unhandled_interrupt_first = 0x0100;  // one per vector, 0x0100..0x01FF
}  // namespace platform::rom_entry

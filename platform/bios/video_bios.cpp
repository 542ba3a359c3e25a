#include "platform/bios/video_bios.hpp"

#include <cstdio>

#include "platform/devices/lcd.hpp"
#include "platform/machine.hpp"
#include "platform/rom_entries.hpp"

namespace platform {
namespace {
constexpr std::uint8_t normal_attribute = 0x07;
// the cursor covers the two bottom rows of its 8-row cell
constexpr std::uint16_t cursor_scan_lines = 0x0607;
constexpr std::uint8_t xor_dot = 0x80;

[[noreturn]] void not_provided(const char* what, unsigned value) {
    char text[64];
    std::snprintf(text, sizeof text, "video BIOS %s %02Xh is not provided", what, value);
    throw MachineFault(text);
}
}  // namespace

VideoBios::VideoBios(Machine& machine, Lcd& lcd, TextConsole& console)
    : machine_(machine), lcd_(lcd), console_(console) {
    machine.set_vector(0x10, machine.add_rom_routine(
                                 rom_entry::bios_video, "video BIOS (int 10h)",
                                 [](void* bios, Machine& m, HostEntryId) { static_cast<VideoBios*>(bios)->handle(m); },
                                 this));
}

void VideoBios::handle(Machine& machine) {
    Registers& r = machine.regs();
    switch (r.ah()) {
    case 0x00:  // set the mode, which clears the screen
        if (r.al() == video_mode::text) {
            lcd_.set_mode(Lcd::Mode::text);
        } else if (r.al() == video_mode::graphics) {
            lcd_.set_mode(Lcd::Mode::graphics);
        } else {
            not_provided("mode", r.al());
        }
        return;
    case 0x02:  // set the cursor: DH row, DL column, 0-based; there is only page 0
        console_.set_cursor({r.dh(), r.dl()});
        return;
    case 0x03: {  // read the cursor
        const CursorPosition cursor = console_.cursor();
        r.set_dh(cursor.row);
        r.set_dl(cursor.column);
        r.cx = cursor_scan_lines;
        return;
    }
    case 0x08: {  // the character and attribute at the cursor; graphics mode has no characters
        const CursorPosition cursor = console_.cursor();
        if (lcd_.mode() == Lcd::Mode::graphics) {
            r.ax = 0;
        } else {
            r.set_al(console_.char_at(cursor.row, cursor.column));
            r.set_ah(normal_attribute);
        }
        return;
    }
    case 0x0C:
        write_dot({r.cx, r.dx, r.al()});
        return;
    case 0x0D:  // read the dot at CX, DX into AL
        r.set_al(lcd_.pixel(r.cx, r.dx) ? 1 : 0);
        return;
    default:
        not_provided("function", r.ah());
    }
}

bool VideoBios::write_dots_in_place(std::span<const DotWrite> dots) {
    if (!machine_.call_host_routine_in_place(0x10, rom_entry::bios_video, dots.size())) return false;
    for (const DotWrite dot : dots) write_dot(dot);
    return true;
}

bool VideoBios::call_in_place() {
    if (!machine_.call_host_routine_in_place(0x10, rom_entry::bios_video)) return false;
    handle(machine_);
    return true;
}

// The dot at CX, DX: AL bit 0 its value, bit 7 set = exclusive-or it in.
void VideoBios::write_dot(DotWrite dot) { lcd_.write_dot(dot.x, dot.y, dot.value & 1, dot.value & xor_dot); }

}  // namespace platform

#include "platform/palmtop_bios/palmtop_bios.hpp"

#include <cstdio>

#include "platform/devices/card_slot.hpp"
#include "platform/interrupt_frame.hpp"
#include "platform/machine.hpp"
#include "platform/rom_entries.hpp"

namespace platform {

namespace {
constexpr std::uint16_t tone_text_note_units = 10;
}  // namespace

PalmtopBios::PalmtopBios(Machine& machine) {
    machine.set_vector(0x61, machine.add_rom_routine(rom_entry::palmtop_bios, "palmtop BIOS (int 61h)",
                                                     [this](Machine& m) { handle(m); }));
}

void PalmtopBios::handle(Machine& machine) {
    Registers& r = machine.regs();
    switch (r.ah()) {
    case 0x00:  // start-up call of the loader: nothing the caller sees
        return;
    case 0x0B:  // card check: carry when no card is in the slot
        set_returned_flag(machine, flag::carry, !machine.card_slot().card_present());
        return;
    case 0x24: {  // map the window; DX in = mapping wanted, DX out = the mapping replaced
        const std::uint16_t previous = machine.card_slot().mapping();
        const bool mapped = machine.card_slot().map(r.dx);
        set_returned_flag(machine, flag::carry, !mapped);
        if (mapped) r.dx = previous;
        return;
    }
    case 0x0E:  // display mode at program start: nothing the caller sees
        return;
    case 0x0F: {  // cursor: BL in = 0 hide, 2 show; BL out = the previous state
        const std::uint8_t previous = cursor_state_;
        cursor_state_ = r.bl();
        r.set_bl(previous);
        return;
    }
    case 0x12:  // the LCD shows the display memory whenever it is looked at; front ends redraw on this
        ++refreshes_;
        return;
    case 0x15:
        ++beeps_;
        machine.speaker().beep();
        return;
    case 0x16:
        machine.speaker().tone(r.dl(), r.cx);
        return;
    case 0x17:  // each byte of the text is a tone code, sounded for the length of a short note
        for (std::uint16_t k = 0; k < r.cx; ++k) {
            machine.speaker().tone(machine.memory().read8(r.ds, std::uint16_t(r.si + k)), tone_text_note_units);
        }
        return;
    case 0x28:
        r.set_dl(machine.config().keyboard_layout);
        return;
    default: {
        char text[64];
        std::snprintf(text, sizeof text, "palmtop BIOS function %04Xh is not provided", r.ax);
        throw MachineFault(text);
    }
    }
}

}  // namespace platform

#include "platform/bios/keyboard_bios.hpp"

#include <cstdio>

#include "platform/devices/keyboard_queue.hpp"
#include "platform/interrupt_frame.hpp"
#include "platform/machine.hpp"
#include "platform/rom_entries.hpp"

namespace platform {

KeyboardBios::KeyboardBios(Machine& machine, KeyboardQueue& queue) : queue_(queue) {
    machine.set_vector(0x16, machine.add_rom_routine(rom_entry::bios_keyboard, "keyboard BIOS (int 16h)",
                                                     [this](Machine& m) { handle(m); }));
}

void KeyboardBios::handle(Machine& machine) {
    switch (machine.regs().ah()) {
    case 0x00:
        wait_for_key(machine);
        return;
    case 0x01:
        poll(machine);
        return;
    default: {
        char text[64];
        std::snprintf(text, sizeof text, "keyboard BIOS function %02Xh is not provided", machine.regs().ah());
        throw MachineFault(text);
    }
    }
}

void KeyboardBios::wait_for_key(Machine& machine) {
    empty_polls_ = 0;
    for (;;) {
        if (const auto key = queue_.take_key()) {
            machine.regs().ax = *key;
            return;
        }
        machine.no_key_visible(true);
    }
}

void KeyboardBios::poll(Machine& machine) {
    auto key = queue_.peek_key();
    if (!key) {
        ++empty_polls_;
        machine.no_key_visible(false);
        key = queue_.peek_key();
    }
    if (key) {
        empty_polls_ = 0;
        machine.regs().ax = *key;
    }
    set_returned_flag(machine, flag::zero, !key);
}

}  // namespace platform

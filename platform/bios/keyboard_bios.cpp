/*
 * Answers interrupt 16h from the keyboard queue along two paths: handle runs as the ROM routine
 * behind the vector, and call_in_place serves host code without the interrupt. Both end in
 * wait_for_key or poll, which share the count of empty polls.
 */
#include "platform/bios/keyboard_bios.hpp"

#include <cstdio>

#include "platform/devices/keyboard_queue.hpp"
#include "platform/interrupt_frame.hpp"
#include "platform/machine.hpp"
#include "platform/rom_entries.hpp"

namespace platform {

KeyboardBios::KeyboardBios(Machine& machine, KeyboardQueue& queue) : machine_(machine), queue_(queue) {
    machine.set_vector(0x16, machine.add_rom_routine(rom_entry::bios_keyboard, "keyboard BIOS (int 16h)",
                                                     [this](Machine& m) { handle(m); }));
}

void KeyboardBios::handle(Machine& machine) {
    switch (machine.regs().ah()) {
    case 0x00:
        wait_for_key(machine);
        return;
    case 0x01:
        set_returned_flag(machine, flag::zero, !poll(machine));
        return;
    default:
        not_provided(machine);
    }
}

bool KeyboardBios::call_in_place() {
    const std::uint8_t function = machine_.regs().ah();
    // The function number is tested first, so an unknown one leaves the machine untouched and
    // faults in handle when the real call is made.
    if (function > 0x01 || !machine_.call_host_routine_in_place(0x16, rom_entry::bios_keyboard)) return false;
    if (function == 0x00) {
        wait_for_key(machine_);
    } else {
        // ZF as the routine sets it in the frame below the stack, and as the IRET then pops it
        const std::uint16_t zero = poll(machine_) ? 0 : flag::zero;
        Registers& r = machine_.regs();
        // SP is back at the caller's value, and FLAGS was the first word pushed: with SP = 0100h
        // it lies at 00FEh, above CS and IP.
        const auto flags_at = std::uint16_t(r.sp - 2);
        Memory& memory = machine_.memory();
        memory.write16(r.ss, flags_at, std::uint16_t((memory.read16(r.ss, flags_at) & ~flag::zero) | zero));
        r.flags = std::uint16_t((r.flags & ~flag::zero) | zero);
    }
    return true;
}

void KeyboardBios::not_provided(Machine& machine) {
    char text[64];
    std::snprintf(text, sizeof text, "keyboard BIOS function %02Xh is not provided", machine.regs().ah());
    throw MachineFault(text);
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

bool KeyboardBios::poll(Machine& machine) {
    auto key = queue_.peek_key();
    if (!key) {
        // Counted before the machine is told, so a front end asking during that call finds this
        // poll included.
        ++empty_polls_;
        machine.no_key_visible(false);
        // The call may have queued a key; a second look reports it in this same poll.
        key = queue_.peek_key();
    }
    if (key) {
        empty_polls_ = 0;
        machine.regs().ax = *key;
    }
    return key.has_value();
}

}  // namespace platform

// Console input: 01h read with echo, 06h direct console I/O, 07h direct read,
// 08h read without echo, 0Ah buffered line input, 0Bh input status, 0Ch flush
// and then read.  Keys come from the keyboard BIOS (interrupt 16h), so that a
// program that hooks it is heard.  A key without a character (a function or
// cursor key) is read as two characters: 0, then its scan code.  Ctrl-C read
// by 01h, 08h and 0Ah is echoed as ^C and calls interrupt 23h, after which the
// read starts over; 06h and 07h take it as a character.
#include <string_view>

#include "platform/control_characters.hpp"
#include "platform/dos/dos.hpp"
#include "platform/interrupt_frame.hpp"
#include "platform/machine.hpp"

namespace platform {

using control::backspace;
using control::bell;
using control::carriage_return;
using control::ctrl_c;
using control::escape;

void Dos::echo(std::string_view text) {
    for (const char c : text) machine_.console_output(std::uint8_t(c));
}

Registers Dos::call_keeping_registers(std::uint8_t number, std::uint16_t ax) {
    Registers& r = machine_.regs();
    const Registers caller = r;
    r.ax = ax;
    machine_.call_interrupt(number);
    const Registers after = r;
    r = caller;
    return after;
}

std::uint16_t Dos::wait_for_bios_key() { return call_keeping_registers(0x16, 0x0000).ax; }

bool Dos::bios_key_waiting() { return !call_keeping_registers(0x16, 0x0100).zero(); }

Dos::ReadCharacter Dos::read_character(bool ctrl_c_breaks) {
    for (;;) {
        if (pending_scan_code_) {
            const std::uint8_t scan = *pending_scan_code_;
            pending_scan_code_.reset();
            return {scan, true};
        }
        const std::uint16_t key = wait_for_bios_key();
        const auto character = std::uint8_t(key);
        if (character == 0) {
            pending_scan_code_ = std::uint8_t(key >> 8);
            return {0, true};
        }
        if (character != ctrl_c || !ctrl_c_breaks) return {character, false};
        break_read();
    }
}

void Dos::break_read() {
    echo("^C\r\n");
    call_keeping_registers(0x23, machine_.regs().ax);
}

bool Dos::character_waiting() { return pending_scan_code_ || bios_key_waiting(); }

void Dos::console_input(std::uint8_t function) {
    Registers& r = machine_.regs();
    switch (function) {
    case 0x01: {
        // The two halves of a key without a character are no text to echo.
        const ReadCharacter read = read_character(true);
        if (!read.key_without_character) machine_.console_output(read.code);
        r.set_al(read.code);
        return;
    }
    case 0x06:
        if (r.dl() != 0xFF) {
            machine_.console_output(r.dl());
            r.set_al(r.dl());
            return;
        }
        if (!character_waiting()) {
            r.set_al(0);
            set_returned_flag(machine_, flag::zero, true);
            return;
        }
        r.set_al(read_character(false).code);
        set_returned_flag(machine_, flag::zero, false);
        return;
    case 0x07:
    case 0x08:
        r.set_al(read_character(function == 0x08).code);
        return;
    case 0x0A:
        read_line();
        return;
    case 0x0B:
        r.set_al(character_waiting() ? 0xFF : 0x00);
        return;
    default: {  // 0Ch: what was typed ahead is dropped, then AL names the read to do
        pending_scan_code_.reset();
        while (character_waiting()) wait_for_bios_key();
        const std::uint8_t then = r.al();
        if (then == 0x01 || then == 0x06 || then == 0x07 || then == 0x08 || then == 0x0A) return console_input(then);
        r.set_al(0);
        return;
    }
    }
}

void Dos::read_line() {
    Registers& r = machine_.regs();
    Memory& memory = machine_.memory();
    const std::uint16_t buffer = r.dx;
    const std::uint8_t room = memory.read8(r.ds, buffer);  // characters and the closing CR
    if (room == 0) return;
    std::string line;
    // A control character shows as ^ and a letter: two columns to take back.
    const auto columns = [](std::uint8_t c) { return c < 0x20 ? 2 : 1; };
    for (;;) {
        const std::uint16_t key = wait_for_bios_key();
        const auto c = std::uint8_t(key);
        if (c == carriage_return) break;
        if (c == 0) continue;  // cursor and function keys edit no line here
        if (c == ctrl_c) {
            break_read();
            line.clear();
        } else if (c == backspace) {
            if (line.empty()) continue;
            for (int k = columns(std::uint8_t(line.back())); k > 0; --k) echo("\b \b");
            line.pop_back();
        } else if (c == escape) {
            echo("\\\r\n");  // the line is dropped; typing starts again below it
            line.clear();
        } else if (line.size() + 1 >= room) {
            machine_.console_output(bell);
        } else {
            line += char(c);
            if (c < 0x20) echo(std::string{'^', char(c + 0x40)});
            else machine_.console_output(c);
        }
    }
    machine_.console_output(carriage_return);
    memory.write8(r.ds, std::uint16_t(buffer + 1), std::uint8_t(line.size()));
    for (std::size_t i = 0; i < line.size(); ++i)
        memory.write8(r.ds, std::uint16_t(buffer + 2 + i), std::uint8_t(line[i]));
    memory.write8(r.ds, std::uint16_t(buffer + 2 + line.size()), carriage_return);
}

}  // namespace platform

// The processor's side of the machine: the core runs guest code, and the
// machine answers what it asks (host escapes, ports, HLT, boundaries).  The
// paths that host code takes into guest code (call_interrupt, run_from_int)
// take an INT whose handler is a host routine, and the IRET behind it, in
// one step, exactly as the core would execute them.
#include <algorithm>
#include <cstring>

#include "platform/devices/uart_8250.hpp"
#include "platform/io_bus.hpp"
#include "platform/machine.hpp"
#include "platform/rom_entries.hpp"

namespace platform {

void Machine::far_return(std::uint16_t discard) {
    const FarPtr back = memory_->read_far(regs_.ss, regs_.sp);
    regs_.ip = back.offset;
    regs_.cs = back.segment;
    regs_.sp = std::uint16_t(regs_.sp + 4 + discard);
}

void Machine::run() { cpu_.run(); }

std::uint8_t Machine::port_in(std::uint16_t port) { return io_->read(port); }

void Machine::port_out(std::uint16_t port, std::uint8_t value) { io_->write(port, value); }

void Machine::at_boundary() {
    if (attention_ & attention::serial_polling) uart_->poll();
    if (std::uint8_t number = 0; take_pending_interrupt(number)) interrupt(number);
}

void Machine::halt() {
    if (!regs_.test(flag::interrupt)) throw MachineFault("the processor halted with interrupts off");
    for (;;) {
        uart_->poll();
        if (interrupt_waiting()) return;
        if (!uart_->may_interrupt()) throw RunEnded{};
        poll();
        uart_->wait(std::chrono::milliseconds(10));
    }
}

void Machine::run_from_int_instruction(std::uint8_t number) {
    if (boundary_quiet() && run_int_instruction(number)) return run_to_hand_back();
    run();
}

bool Machine::find_in_place_target(std::uint8_t number, FarPtr vector) {
    InPlaceTarget& target = in_place_target_;
    target = {number, std::uint32_t(vector.segment) << 16 | vector.offset,
              memory_->contiguous_bytes(vector.segment, vector.offset, host_escape_size), 0, nullptr};
    if (!target.escape) return false;
    std::memcpy(&target.escape_bytes, target.escape, host_escape_size);
    if (Memory::load16(target.escape) == host_escape_word)
        target.entry = host_entries_.entry(Memory::load16(target.escape + 2));
    if (!target.entry) target.escape = nullptr;
    return target.entry != nullptr;
}

void Machine::call_interrupt(std::uint8_t number) {
    const FarPtr resume{regs_.ip, regs_.cs};
    regs_.cs = stop_address_.segment;
    regs_.ip = stop_address_.offset;
    const bool returned = run_host_handler(interrupt(number)) && !cpu_.stop_pending() &&
                          regs_.cs == stop_address_.segment && regs_.ip == stop_address_.offset;
    if (!returned) run();
    regs_.cs = resume.segment;
    regs_.ip = resume.offset;
}

bool Machine::call_host_routine_in_place_wrapping(std::uint8_t number, HostEntryId id, std::size_t calls) {
    const FarPtr handler = vector(number);
    const auto code = memory_->read_words<2>(handler.segment, handler.offset);
    if (code[0] != host_escape_word || code[1] != id || !boundary_quiet() ||
        memory_->read8(handler.segment, std::uint16_t(handler.offset + host_escape_size)) != 0xCF)
        return false;
    const auto frame = leave_calls_in_place(calls);
    memory_->write_words(regs_.ss, std::uint16_t(regs_.sp - 6), frame[0], frame[1], frame[2]);
    return true;
}

bool Machine::run_host_handler(FarPtr handler) {
    // What the routine changes (where execution goes, a stop, interrupts let
    // in before the IRET) is left to run() exactly where it stands.
    const auto code = memory_->read_words<2>(handler.segment, handler.offset);
    if (code[0] != host_escape_word) return false;
    enter_host_escape(code[1]);
    iret_behind_escape(handler);
    return true;
}

void Machine::iret_behind_routine(FarPtr handler) {
    const auto behind = std::uint16_t(handler.offset + host_escape_size);
    if (!cpu_.stop_pending() && boundary_quiet() && memory_->read8(handler.segment, behind) == 0xCF) {
        cpu_.count_instructions(1);
        iret();
    }
}

}  // namespace platform
